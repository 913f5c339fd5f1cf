/*
 * QX_TBL07's own values as a host's C or C++ compiler reads them through
 * the public header's records and typedefs. Included by the header tests
 * (tests/tables_header_checks.h), in every language mode they build.
 */

/* N and C of every sized table, and the names that share an entry point. */
static const struct {
    const char *getter;
    /* size is the whole table in bytes and rows counts a terminator row too, so their quotient is
       the record size: 80 / 5 gives 16 bytes for GetColorNotifyTable, 1768 / 34 gives 52 for
       GetStatusInfo. */
    long size, rows;
} qx_tbl07_sizes[] = {
    {"GetCartColorCode", 8, 4},        {"GetColorNotifyTable", 80, 5},
    {"GetCsicCheck", 60, 5},           {"GetInkCartTable", 80, 5},
    {"GetInkConditionIDTable", 100, 5}, {"GetInkCsicCartTable", 80, 5},
    {"GetInkErrReportIDTable", 672, 21}, {"GetInkIOCartSxTable", 80, 5},
    {"GetInkIOCartTable", 48, 3},      {"GetInkStatusInfo", 60, 5},
    {"GetInkWrnReportIDTable", 288, 9}, {"GetMonitorSettingInfo", 64, 8},
    {"GetPrinterBmpTable", 80, 4},
    {"GetStatusCode", 928, 29},        {"GetStatusInfo", 1768, 34}};

/* Maps an export name to the one whose entry point it shares in this model; a name not listed here
   stands for itself. The result is a literal or the argument itself, so there is nothing to free,
   and name must not be null because it goes straight to strcmp. */
static const char *qx_tbl07_entry(const char *name) {
    if (strcmp(name, "GETWREFILLED") == 0)
        return "GETWRCMASK";
    /* Unlike QX_MINI3, where GetInkCountMax has its own entry point, the maximum here is the plain
       ink count. */
    if (strcmp(name, "GetInkCountMax") == 0 || strcmp(name, "GetInkCountRemain") == 0)
        return "GetInkCount";
    return name;
}

/* Compares the header's contract with the values above and needs no loaded module. The first loop
   looks up each sized table by name; the second walks every contract row, so an export missing
   from the alias list must name itself as its entry. */
static void qx_check_tbl07_contract(void) {
    size_t i;
    for (i = 0; i < sizeof qx_tbl07_sizes / sizeof qx_tbl07_sizes[0]; ++i) {
        const struct QxContractExport *c = qx_contract_find(qx_tbl07_sizes[i].getter);
        /* The lookup can yield null, so the size comparison runs only once the row is known to
           exist. */
        if (qx_check(c != NULL, "%s is not in the contract", qx_tbl07_sizes[i].getter))
            qx_check((long)c->size == qx_tbl07_sizes[i].size &&
                         (long)c->rows == qx_tbl07_sizes[i].rows,
                     "%s: the header gives N %u and C %d, expected %ld and %ld", c->name, c->size,
                     c->rows, qx_tbl07_sizes[i].size, qx_tbl07_sizes[i].rows);
    }
    for (i = 0; i < QX_CONTRACT_COUNT; ++i) {
        const char *entry = qx_contract_entry(qx_contract[i].name);
        /* The null test comes first because strcmp cannot take a null entry. */
        qx_check(entry != NULL && strcmp(entry, qx_tbl07_entry(qx_contract[i].name)) == 0,
                 "%s: the header's entry is %s, expected %s", qx_contract[i].name,
                 entry ? entry : "(none)", qx_tbl07_entry(qx_contract[i].name));
    }
}

/* Reads the tables out of a loaded module through the public record types, so a wrong field width
   or offset shows up as a wrong value. Each group is guarded on its own: a getter that fails to
   resolve or copy skips its value checks and leaves the later groups running. */
static void qx_check_model_values(HMODULE module) {
    QxScalarGetter printerType = QX_RESOLVE(QxScalarGetter, module, "GetPrinterTypeID");
    /* Resolved by ordinal instead of by name, so the export numbering is tested as well. */
    QxScalarGetter inkCountMax = QX_RESOLVE(QxScalarGetter, module, MAKEINTRESOURCEA(13));
    QxBitFieldHelper thirdParty = QX_RESOLVE(QxBitFieldHelper, module, "GETW3RDPARTY");
    QxBitFieldHelper refilled = QX_RESOLVE(QxBitFieldHelper, module, "GETWREFILLED");
    QxFixedCopyGetter checks = QX_RESOLVE(QxFixedCopyGetter, module, "GetCheckBeforePrintingTable");
    QxFixedCopyGetter switches = QX_RESOLVE(QxFixedCopyGetter, module, "GetCompileSw");
    /* The unprefixed row counts size these buffers, so they must be this model's: the checks below
       index up to the last row, such as infos[33] of 34. */
    QxPrinterBmp printers[QX_PRINTER_BMP_ROWS];
    QxColorNotify notify[QX_COLOR_NOTIFY_ROWS];
    QxInkStatusInfo labels[QX_INK_STATUS_INFO_ROWS];
    QxInkReport errors[QX_INK_ERR_REPORT_ROWS];
    QxStatusCode codes[QX_STATUS_CODE_ROWS];
    QxStatusInfo infos[QX_STATUS_INFO_ROWS];
    QxCheckBeforePrinting checkBlock;
    QxCompileSw switchBlock;
    int result;

    qx_check_tbl07_contract();
    if (qx_check(printerType && inkCountMax, "scalar getters do not resolve"))
        qx_check(printerType() == 705 && inkCountMax() == 4,
                 "GetPrinterTypeID %d, GetInkCountMax %d; expected 705 and 4", printerType(),
                 inkCountMax());
    /* Each argument tells neighbouring fields apart. In 0x12345A78 the value 10 is the hex digit A
       at bits 8 to 11; a shift of 12 would give 5. In 0xFFFFFFF3 the 3 comes from the lowest bits,
       as for GETWRCMASK; a four-bit field at shift 4 would give 15. */
    if (qx_check(thirdParty && refilled, "bit-field helpers do not resolve"))
        qx_check(thirdParty(0x12345A78u) == 10 && refilled(0xFFFFFFF3u) == 3,
                 "GETW3RDPARTY(0x12345A78) %d, GETWREFILLED(0xFFFFFFF3) %d; expected 10 and 3",
                 thirdParty(0x12345A78u), refilled(0xFFFFFFF3u));

    /* The terminator is not all zero: its class is 0 but its value is 1, so the class is what
       marks the end. */
    if (qx_copy(module, "GetPrinterBmpTable", printers, sizeof printers))
        qx_check(printers[0].bitmapId == 511 && printers[2].pictureClass == 3 &&
                     printers[2].bitmapId == 510 && printers[3].pictureClass == 0 &&
                     printers[3].pictureValue == 1,
                 "printer pictures: row 0 bitmap %ld, row 2 class %ld bitmap %ld, terminator "
                 "class %ld value %ld",
                 (long)printers[0].bitmapId, (long)printers[2].pictureClass,
                 (long)printers[2].bitmapId, (long)printers[3].pictureClass,
                 (long)printers[3].pictureValue);
    /* The terminator mixes signedness: colorCode must read as 255, so a signed byte there would
       fail with -1, while pairedColorOrder must read as -1. */
    if (qx_copy(module, "GetColorNotifyTable", notify, sizeof notify))
        qx_check(notify[1].colorCode == 5 && notify[1].pairedColorOrder == 3 &&
                     notify[4].inkPosition == -1 && notify[4].colorOrder == -1 &&
                     notify[4].colorCode == 255 && notify[4].filler0 == 0 &&
                     notify[4].pairedColorOrder == -1 && notify[4].colorRank == 0,
                 "colour notify terminator: %ld, %ld, %d, %d, %d, %ld; expected -1, -1, 255, 0, "
                 "-1, 0",
                 (long)notify[4].inkPosition, (long)notify[4].colorOrder, notify[4].colorCode,
                 notify[4].filler0, notify[4].pairedColorOrder, (long)notify[4].colorRank);
    /* Label characters are 16-bit units; comparing them with plain character literals works
       because ASCII letters have the same values in UTF-16. */
    if (qx_copy(module, "GetInkStatusInfo", labels, sizeof labels))
        qx_check(labels[0].label[0] == 'B' && labels[0].label[1] == 'K' &&
                     labels[0].label[2] == 0 && labels[3].colorCode == 3 &&
                     labels[3].label[0] == 'C',
                 "ink labels: row 0 %04X %04X %04X, row 3 colour %ld label %04X",
                 labels[0].label[0], labels[0].label[1], labels[0].label[2],
                 (long)labels[3].colorCode, labels[3].label[0]);
    /* The mask is 64 bits wide and long has only 32 on Windows, so the message prints it as two
       halves. Row 3 expects 0x02000000, which is bit 0x02 of the fourth byte. */
    if (qx_copy(module, "GetInkErrReportIDTable", errors, sizeof errors))
        qx_check(errors[3].conditionMask == 0x02000000u && errors[3].inkId == 393 &&
                     errors[4].reportCode == 16 && errors[20].conditionMask == 0,
                 "error report: row 3 mask %08lX%08lX inkId %ld, row 4 report %ld",
                 (unsigned long)(errors[3].conditionMask >> 32),
                 (unsigned long)(errors[3].conditionMask & 0xFFFFFFFFu), (long)errors[3].inkId,
                 (long)errors[4].reportCode);
    /* Negative keys prove the key fields are signed, and the first and last detail bytes pin both
       ends of that array. The check on row 28 reaches the last of the 29 rows. */
    if (qx_copy(module, "GetStatusCode", codes, sizeof codes))
        qx_check(codes[0].key1 == -1 && codes[0].key3 == -2 && codes[4].detail[7] == 0x10 &&
                     codes[10].detail[0] == 13 && codes[19].key2 == 16 &&
                     codes[28].statusCode == 21,
                 "status codes: row 0 key1 %d key3 %d, row 4 detail[7] %d, row 10 detail[0] %d, "
                 "row 19 key2 %d, row 28 code %ld",
                 codes[0].key1, codes[0].key3, codes[4].detail[7], codes[10].detail[0],
                 codes[19].key2, (long)codes[28].statusCode);
    /* 65535 would come back as -1 from a signed 16-bit field, so this also tests the width of
       valueA. The table closes with code -1 and group 0. */
    if (qx_copy(module, "GetStatusInfo", infos, sizeof infos))
        qx_check(infos[1].valueA == 65535 && infos[8].numberD == 1608 &&
                     infos[33].statusCode == -1 && infos[33].group == 0,
                 "status information: row 1 valueA %ld, row 8 numberD %ld, row 33 code %ld "
                 "group %ld",
                 (long)infos[1].valueA, (long)infos[8].numberD, (long)infos[33].statusCode,
                 (long)infos[33].group);

    if (qx_check(checks && switches, "fixed-copy getters do not resolve")) {
        /* Filling both blocks with 0xCD makes an unwritten field visible: the zeros expected
           below, such as checkValues[1], can then come only from the getter and not from leftover
           stack contents. */
        memset(&checkBlock, 0xCD, sizeof checkBlock);
        memset(&switchBlock, 0xCD, sizeof switchBlock);
        result = checks(&checkBlock);
        /* A count of 13 makes index 12 the last counted value, so the check covers both ends of
           the list. */
        qx_check(result == 1 && checkBlock.checkCount == 13 &&
                     checkBlock.checkValues[0] == 1 && checkBlock.checkValues[11] == 1 &&
                     checkBlock.checkValues[12] == 1 && checkBlock.checkValues[1] == 0,
                 "pre-print checks: result %d, count %ld, values 0, 1, 11, 12: %ld %ld %ld %ld",
                 result, (long)checkBlock.checkCount, (long)checkBlock.checkValues[0],
                 (long)checkBlock.checkValues[1], (long)checkBlock.checkValues[11],
                 (long)checkBlock.checkValues[12]);
        result = switches(&switchBlock);
        qx_check(result == 1 && switchBlock.switchValues[0] == 4 &&
                     switchBlock.switchValues[3] == 1 && switchBlock.switchValues[8] == 0,
                 "build switches: result %d, values 0, 3, 8: %ld %ld %ld", result,
                 (long)switchBlock.switchValues[0], (long)switchBlock.switchValues[3],
                 (long)switchBlock.switchValues[8]);
    }
}


// QX_TBL07's tables that share a size, each by its first record: tables of
// one size accept each other's size, yet each copies its own table
// (test_protocol).
#pragma once

const Fingerprint sameSizeTables[] = {
    // 60 bytes
    {"GetInkStatusInfo", {0x01, 0, 0, 0, 0x42, 0, 0x4B, 0, 0, 0, 0, 0}},
    {"GetCsicCheck", {0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    // 80 bytes
    {"GetColorNotifyTable", {0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0, 0, 0}},
    {"GetInkCartTable", {0x36, 0x10, 0, 0, 0, 0, 0, 0, 0x01, 0, 0, 0}},
    {"GetInkCsicCartTable", {0xC9, 0x77, 0, 0, 0, 0, 0, 0, 0x01, 0, 0, 0}},
    {"GetInkIOCartSxTable", {0xA8, 0x7A, 0, 0, 0, 0, 0, 0, 0x01, 0, 0, 0}},
    {"GetPrinterBmpTable", {0x01, 0, 0, 0, 0xFF, 0x01, 0, 0, 0x01, 0, 0, 0}},
};

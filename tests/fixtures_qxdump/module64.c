/* A 64-bit DLL with one export of the family: qxdump must refuse it as
   64-bit before it looks for exports. */
int GetPrinterTypeID(void) { return 705; }

int __stdcall DllMain(void *module, unsigned long reason, void *reserved) {
    (void)module;
    (void)reason;
    (void)reserved;
    return 1;
}

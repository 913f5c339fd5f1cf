// The rows QX_TBL09 changes in its base's tables: TABLE[ROW] = the new row;
inkCart[0] = {4190, 0, 1, 0}; // BK: cartridge 4190, not 4150

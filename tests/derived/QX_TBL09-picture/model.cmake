# QX_TBL09 with one picture of its own: printer picture 510 with the red
# and blue of its colours swapped (a cyan background for the yellow one).
# Its file replaces the base's of the same path.
set(QX_MODEL_BASE ../../../models/QX_TBL09)
set(QX_MODEL_NAME QX_TBL09)

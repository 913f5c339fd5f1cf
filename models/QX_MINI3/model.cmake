# A small model of the family kept beside QX_TBL07 to show that the frame
# and the family's tests take their counts from the model: three inks, a
# short status road, its own sharing of entry points, no banner.
set(QX_MODEL_NAME QX_MINI3)
# Its release's version, as its version block states it.
set(QX_MODEL_VERSION 1.20)

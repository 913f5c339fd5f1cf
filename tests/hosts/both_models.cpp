// both_models.c as C++.
#include "both_models.c"

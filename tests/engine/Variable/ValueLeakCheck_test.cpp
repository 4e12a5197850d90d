// Every test of this binary must give back the values it made.
#include "support/ValueLeakCheck.h"

// Every test of this program runs with the layers' indexes checked before
// each look-up (see the header).

#include "../common/figure_index_audit.h"

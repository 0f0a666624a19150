// Reaches inside by a relative path.
#include "../isam/btree.h"

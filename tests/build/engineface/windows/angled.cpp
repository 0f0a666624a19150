// Reaches inside through an angle include.
#include <isam/pagecache.h>

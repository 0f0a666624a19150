// Climbs out of its folder by a relative path.
#include "../main/emainform.h"

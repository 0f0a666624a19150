// Reaches up: print stands below main.
#pragma once
#include "forms/main/emainform.h"

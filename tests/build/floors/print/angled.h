// Reaches up through an angle include.
#pragma once
#include <forms/qt/qttext.h>

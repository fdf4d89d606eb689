#pragma once
// The values that mark a missing entry, in the layer package and in every INI file the program
// reads (settings.ini, the catalogues, the device databases).

#include <QString>

extern const QString ZYL_UNDEF_STR; // "UNDEFINED": marks a missing text value
extern const int ZYL_UNDEF_INT;     // -1: marks a missing integer value
extern const float ZYL_UNDEF_FLT;   // -1.0: marks a missing float value

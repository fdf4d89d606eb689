#include "app/packagemarkers.h"

const QString ZYL_UNDEF_STR = QStringLiteral("UNDEFINED");
const int ZYL_UNDEF_INT = -1;
const float ZYL_UNDEF_FLT = -1.0f;

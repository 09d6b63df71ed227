#pragma once
// The product finder under the name its callers know it by (TFormLcPro).
#include "catalog/UnitLcProd.h"

#pragma once
#include "masterdata/ListKind.h"

namespace arap {

/// The product directory, "产品目录" (TFrm_AA_GoodsList).
ListKind GoodsListKind();

} // namespace arap

#pragma once
#include "masterdata/RecordKind.h"

namespace arap {

struct SettingValues;

/// The decimals and display format of a price edit.
struct PriceEditFormat {
    int decimals = 0;
    QString displayFormat;
};

/// The price edits' format from the settings: `point_price` decimals when 0 to 4, any other
/// setting (negative included) 10; the display format is the price kind's GetNumberFormat.
PriceEditFormat SetPriceEditFormat(const SettingValues& settings);

/// The product record "产品资料" (TFrm_AA_GoodsEdit1). The window's EditMode, PresetTypeId,
/// PresetTypeName and PresetProductName are the RecordOpen's mode and presets.
const RecordKind& GoodsRecordKind();

} // namespace arap

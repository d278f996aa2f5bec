#pragma once
#include <QString>
#include <functional>

class QWidget;

namespace arap {

class BillFrame;

/// Makes the frame of a bill kind, new (`editMode` 0) or stored (1), under `parent`.
using BillFrameFactory = std::function<BillFrame*(int editMode, QWidget* parent)>;

/// Registers the frame of bill kind `billKind` (0 应收 to 5 收票) for both hosts; a later
/// registration replaces an earlier one. Each kind's area registers its own frame.
void RegisterBillFrame(int billKind, BillFrameFactory factory);

/// What a host hands its frame, in the order the frame takes it.
struct BillFrameStart {
    int billKind = 0;
    /// 0 a new bill, 1 a stored one.
    int editMode = 0;
    int billId = 0;
    int viewOnly = 0;
    /// A new bill's copy of the stored bill (`saleid`); 0: none.
    int copyBillId = 0;
};

/// Creates the frame of `start.billKind` filling `host`, gives it its bill, starts its loads and
/// its header captions, and closes `host` when the frame asks to. Null (and `host` left empty)
/// when the kind has no frame.
BillFrame* StartBillFrame(QWidget& host, const BillFrameStart& start);

/// Closes a host: the child window around it when it sits in the main window's area.
void CloseBillHost(QWidget& host);

} // namespace arap

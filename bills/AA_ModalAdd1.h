#pragma once
#include <QWidget>

class QMenu;

namespace arap {

class BillFrame;

/// The property of the new-bill host's owner that names the stored bill (`saleid`) to copy into
/// the next new bill while the owner's copy command runs; 0 or none: nothing to copy.
inline constexpr const char* BillCopySourceProperty = "BillCopySource";

/// The host of a new bill (a child window of the main window with its own tab): captioned by its
/// bill kind, the kind's frame filling it, and the menu Pop_CopyData, whose items other windows
/// click by caption and which act on this host's own frame.
class TFrm_AA_ModalAdd1 : public QWidget {
    Q_OBJECT
public:
    /// A host of bill kind `billKind` (0 应收 to 5 收票) owned by `owner`; a kind without a
    /// frame leaves an empty host captioned "新增单据". A bill to copy that `owner` names
    /// (BillCopySourceProperty) is taken by the first new bill.
    TFrm_AA_ModalAdd1(QWidget* owner, int billKind);
    ~TFrm_AA_ModalAdd1() override;

    int billKind() const { return billKind_; }
    /// The frame; null for a kind without one.
    BillFrame* frame() const { return frame_; }

    /// "复制单据": the frame starts a new bill again, copying the bill the owner names.
    void N1Click();
    /// "手工选择应收应付单据": the frame picks open bills of its partner as lines.
    void N2Click();

private:
    int billKind_;
    BillFrame* frame_ = nullptr;
    /// objectName "Pop_CopyData"
    QMenu* copyMenu = nullptr;

    int copySource() const;
};

/// The host's caption for bill kind `billKind`: its new-bill command's name, "新增单据" for a kind
/// without one.
QString NewBillHostCaption(int billKind);

} // namespace arap

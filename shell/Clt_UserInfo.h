#pragma once
#include "app/ui/WorkerDialog.h"

#include <optional>
#include <vector>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace arap {

struct CompanyRecord;

/// The company window "公司信息": edits the company record of xt_userinfo. The record is
/// loaded on a worker when the window shows and saved on another, each behind the wait box.
/// The opener sets UserInfoMode, may change the caption and the exit button's text, runs the
/// window with exec() and reads IsSaved afterwards.
class TFrm_Clt_UserInfo : public WorkerDialog {
public:
    /// While CompanyWindowFirstShow holds the window stands alone, centred on the screen;
    /// later ones are owned by and centred on `owner` (the main window).
    explicit TFrm_Clt_UserInfo(QWidget* owner);

    /// 0: the start-up prompt (a successful save closes the window without a message);
    /// 1: opened from the main window (a successful save shows "保存成功！" first).
    int UserInfoMode = 1;
    /// 1 after a successful save.
    int IsSaved = 0;

    /// The save command: checks the company name, then saves on a worker.
    void CheckAndSave();
    /// Shows the start-up prompt's face: caption "请填写您的公司或个人信息", the exit button
    /// "下次再说(&C)" and no title-bar buttons.
    void MakeStartupPrompt();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    /// Company name; objectName "Edit3"
    QLineEdit* companyName = nullptr;
    /// Contact person; objectName "Edit1"
    QLineEdit* contactPerson = nullptr;
    /// Telephone; objectName "Edit2"
    QLineEdit* phone = nullptr;
    /// Fax; objectName "Edit4"
    QLineEdit* fax = nullptr;
    /// Postcode; objectName "Edit5"
    QLineEdit* postcode = nullptr;
    /// Address; objectName "Edit6"
    QLineEdit* address = nullptr;
    /// Company profile; objectName "Memo1"
    QPlainTextEdit* profile = nullptr;
    /// "保存(&S)"; objectName "BitBtn2"
    QPushButton* saveButton = nullptr;
    /// "退出(&C)"; objectName "BitBtn1"
    QPushButton* exitButton = nullptr;

    void StartLoad();
    void ShowCompanyRecord(const CompanyRecord& record);
    CompanyRecord enteredRecord() const;
    void FocusCompanyName();

    /// A part and the cells of the window's grid that it stands in.
    struct GridPart {
        QWidget* part;
        int row, rowSpan, column, columnSpan;
        int margin;
    };
    std::vector<GridPart> gridParts_;
    void placeGridParts();

    std::optional<int> loadedKey_;
    bool shown_ = false;
};

} // namespace arap

#include "masterdata/Clt_TreeEdit1.h"

#include "app/NameCode.h"
#include "app/ui/DialogSetup.h"
#include "app/ui/EnterKeyChain.h"
#include "app/ui/KeyboardFocus.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/PartsLetGo.h"
#include "app/ui/StoredRight.h"
#include "app/ui/WidgetNames.h"
#include "data/CategoryNodes.h"
#include "data/Rights.h"
#include "platform/popup/PopupEdit.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

namespace arap {

TFrm_Clt_TreeEdit1::TFrm_Clt_TreeEdit1(QWidget* owner) : QDialog(owner) {
    SetUpDialog(*this, {.caption = QStringLiteral("分类资料"),
                        .border = DialogBorder::Fixed,
                        .fixedSize = QSize(420, 150)});
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(panel);
    auto* nameLabel = new QLabel(QStringLiteral("名称："), panel);
    nameLabel->setStyleSheet(QStringLiteral("color: red;"));
    nameEdit = new QLineEdit(panel);
    nameEdit->setStyleSheet(QStringLiteral("color: red;"));
    codeEdit = new QLineEdit(panel);
    for (QLineEdit* edit : {nameEdit, codeEdit}) {
        edit->setMaxLength(50);
        ShowsItsStartWhenLeft(*edit);
    }
    auto* hint = new QLabel(QStringLiteral("(新增时留空，系统自动编号)"), panel);
    hint->setStyleSheet(QStringLiteral("color: gray;"));
    grid->addWidget(nameLabel, 0, 0);
    grid->addWidget(nameEdit, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("编号："), panel), 1, 0);
    grid->addWidget(hint, 1, 2);
    grid->addWidget(codeEdit, 2, 1, 1, 2);

    saveAddButton = new QPushButton(QStringLiteral("保存新增(&S)"), this);
    saveExitButton = new QPushButton(QStringLiteral("保存退出(&A)"), this);
    cancelButton = new QPushButton(QStringLiteral("取消退出(&C)"), this);
    NameParts({{nameEdit, "Edit1"},
               {codeEdit, "Edit2"},
               {saveAddButton, "BitBtn1"},
               {saveExitButton, "BitBtn2"},
               {cancelButton, "BitBtn3"}});
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {saveAddButton, saveExitButton, cancelButton}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(panel, 1);
    layout->addLayout(buttons);
    setTabOrder(nameEdit, codeEdit);
    setTabOrder(codeEdit, saveAddButton);
    setTabOrder(saveAddButton, saveExitButton);
    setTabOrder(saveExitButton, cancelButton);
    ChainEnterKey({nameEdit, codeEdit});
    ChainEnterKeyToFirstUsable(codeEdit, {saveAddButton, saveExitButton, cancelButton});

    connect(saveAddButton, &QPushButton::clicked, this, [this] { SaveNode(); });
    connect(saveExitButton, &QPushButton::clicked, this, [this] {
        if (SaveNode())
            accept();
    });
    connect(cancelButton, &QPushButton::clicked, this, [this] {
        cancelExit_ = true;
        reject();
    });
}

void TFrm_Clt_TreeEdit1::setEntries(const QString& name, const QString& code) {
    nameEdit->setText(name);
    codeEdit->setText(code);
}

void TFrm_Clt_TreeEdit1::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Shown again, the names read here would be what the operator typed since.
    if (std::exchange(shown_, true))
        return;
    const bool goods = TableName == QLatin1String("aa_goodstype");
    saveAddButton->setEnabled(
        HasRight(goods ? QStringLiteral("0100703") : QStringLiteral("0100403")));
    saveExitButton->setEnabled(
        HasRight(goods ? QStringLiteral("0100704") : QStringLiteral("0100404")));
    saveAddButton->setVisible(EditMode != 2);
    oldName_ = EditMode == 2 ? nameEdit->text() : QString();
    oldCode_ = EditMode == 2 ? codeEdit->text() : QString();
    cancelExit_ = false;
    FocusForTyping(nameEdit);
}

bool TFrm_Clt_TreeEdit1::SaveNode() {
    // The buttons follow the rights when the form opens; the save tests them again.
    const bool goods = TableName == QLatin1String("aa_goodstype");
    const QString right = EditMode == 2
                              ? (goods ? QStringLiteral("0100704") : QStringLiteral("0100404"))
                              : (goods ? QStringLiteral("0100703") : QStringLiteral("0100403"));
    if (!HasStoredRight(
            this, right,
            RightRefusalText(goods ? QStringLiteral("产品分类") : QStringLiteral("往来单位分类"),
                             EditMode == 2 ? RightOperation::Edit : RightOperation::Add)))
        return false;
    const QString name = nameEdit->text();
    const QString code = codeEdit->text();
    if (name.isEmpty()) {
        ShowMessage(this, QStringLiteral("名称不能为空！"));
        nameEdit->setFocus();
        return false;
    }
    QString failure;
    if (EditMode != 2) {
        failure =
            InsertCategoryNode({TableName, KeyField, name, MakeNameCode(name), ParentKey, code});
    } else {
        if (name == oldName_ && code == oldCode_)
            return true;
        failure = UpdateCategoryNode({TableName, KeyField, NodeKey, name, MakeNameCode(name),
                                      name != oldName_, code, code != oldCode_, NodeVersion});
    }
    if (!failure.isEmpty()) {
        ShowMessage(this, failure);
        return false;
    }
    if (EditMode != 2) {
        // The next category goes under the same parent; a typed code stays offered.
        nameEdit->clear();
        nameEdit->setFocus();
    }
    oldName_ = nameEdit->text();
    oldCode_ = codeEdit->text();
    DataSaved = 1;
    return true;
}

bool TFrm_Clt_TreeEdit1::ConfirmClose() {
    if (nameEdit->text() == oldName_ && codeEdit->text() == oldCode_)
        return true;
    if (cancelExit_)
        return true;
    // The button that would save: 保存新增 when adding beside, else 保存退出.
    const QPushButton* save = EditMode == 0 ? saveAddButton : saveExitButton;
    if (!save->isEnabled())
        return true;
    switch (askToSave()) {
    case SaveAnswer::No:
        return true;
    case SaveAnswer::Yes:
        return SaveNode();
    case SaveAnswer::Cancel:
        break;
    }
    return false;
}

TFrm_Clt_TreeEdit1::SaveAnswer TFrm_Clt_TreeEdit1::askToSave() {
    switch (AskYesNoCancel(this, QStringLiteral("当前数据已更改，是否保存？"))) {
    case MessageAnswer::Yes:
        return SaveAnswer::Yes;
    case MessageAnswer::No:
        return SaveAnswer::No;
    default:
        return SaveAnswer::Cancel;
    }
}

void TFrm_Clt_TreeEdit1::done(int result) {
    if (!ConfirmClose()) {
        cancelExit_ = false;
        return;
    }
    QDialog::done(result);
}

void TFrm_Clt_TreeEdit1::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

TFrm_Clt_TreeEdit1::~TFrm_Clt_TreeEdit1() {
    LetGoOfParts(*this);
}

} // namespace arap

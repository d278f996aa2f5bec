/*
 * Enters the master-data windows into the window registry under text keys, in three shapes. A tab
 * entry returns the widget it made, a record entry runs an edit dialog modally and returns 1 when
 * something was saved, else 0, and a command runner does its work and returns a number. The record
 * entries use the caption of their record kind as key, so an opener has to ask with that same
 * caption. The dictionary windows add themselves through RegisterDictionaryEditors.
 */
#include "masterdata/MasterDataWindows.h"

#include "app/ui/ModalRun.h"
#include "app/ui/WindowRegistry.h"
#include "masterdata/AA_BaseEdit1.h"
#include "masterdata/AA_BaseList.h"
#include "masterdata/AA_CompanyEdit1.h"
#include "masterdata/AA_GoodsEdit1.h"
#include "masterdata/AA_StaffEdit1.h"
#include "masterdata/Clt_DepartmentEdit1.h"
#include "masterdata/Clt_StaffList.h"
#include "masterdata/Clt_TreeList.h"
#include "masterdata/CompanyListKind.h"
#include "masterdata/CompanyRecordKind.h"
#include "masterdata/DepartmentListKind.h"
#include "masterdata/DepartmentRecordKind.h"
#include "masterdata/GoodsListKind.h"
#include "masterdata/GoodsRecordKind.h"
#include "masterdata/MasterListWindow.h"
#include "masterdata/RecordOpen.h"
#include "masterdata/StaffRecordKind.h"

namespace arap {

void RegisterMasterDataWindows() {
    RegisterTabWindow(QStringLiteral("B_B_CustomerList"),
                      [](QWidget* owner) { return OpenMasterList(CompanyListKind(), owner); });
    RegisterTabWindow(QStringLiteral("B_B_GoodsList"),
                      [](QWidget* owner) { return OpenMasterList(GoodsListKind(), owner); });
    // The dialog lives on the stack of the lambda, so savedAny is read after RunModal has come
    // back and before the window is destroyed. The other record entries follow the same order.
    RegisterRecordWindow(CompanyRecordKind().caption, [](QWidget* owner, const RecordOpen& open) {
        TFrm_AA_CompanyEdit1 window(open, owner);
        RunModal(window);
        return window.savedAny() ? 1 : 0;
    });
    RegisterRecordWindow(GoodsRecordKind().caption, [](QWidget* owner, const RecordOpen& open) {
        TFrm_AA_GoodsEdit1 window(open, owner);
        RunModal(window);
        return window.savedAny() ? 1 : 0;
    });
    RegisterRecordWindow(DepartmentRecordKind().caption,
                         [](QWidget* owner, const RecordOpen& open) {
                             TFrm_Clt_DepartmentEdit1 window(open, owner);
                             RunModal(window);
                             return window.savedAny() ? 1 : 0;
                         });
    RegisterTabWindow(QStringLiteral("B_B_StaffList"),
                      [](QWidget* owner) { return new TFrm_Clt_StaffList(owner); });
    RegisterRecordWindow(StaffRecordKind().caption, [](QWidget* owner, const RecordOpen& open) {
        TFrm_AA_StaffEdit1 window(open, owner);
        RunModal(window);
        return window.savedAny() ? 1 : 0;
    });
    RegisterCommandRunner(QStringLiteral("B_B_CustomerType"), [](QWidget* owner) {
        return RunCategoryEditor(owner, CompanyCategoryKind());
    });
    RegisterCommandRunner(QStringLiteral("B_B_GoodsType"), [](QWidget* owner) {
        return RunCategoryEditor(owner, GoodsCategoryKind());
    });
    // The pointer from OpenMasterList is dropped here, which rests on the kind being modal: a
    // modal list has already run and closed by then and gives null, whereas a kind that is not
    // modal would give a new window that still has to be shown.
    RegisterCommandRunner(QStringLiteral("B_B_DepartmentList"), [](QWidget* owner) {
        OpenMasterList(DepartmentListKind(), owner);
        return 0;
    });
    RegisterDictionaryEditors();
    RegisterCommandRunner(QStringLiteral("B_B_BaseList"), RunDictionaryWindow);
}

} // namespace arap

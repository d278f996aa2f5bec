#pragma once
// For widget tests of batch commands that end with the failed-records list.
#include "masterdata/Clt_ShowBillInfo.h"
#include "tests/support/UiDriver.h"

#include <QPlainTextEdit>

namespace arap::test {

/// Reads and closes the first failed-records list that opens while it lives.
class FailureListReader {
public:
    FailureListReader()
        : script_([this] {
              auto* box = dynamic_cast<TFrm_Clt_ShowBillInfo*>(QApplication::activeModalWidget());
              if (!box)
                  return false;
              text = Part<QPlainTextEdit>(box, "Memo1")->toPlainText();
              box->close();
              return true;
          }) {}
    /// The list's lines; empty while none opened.
    QString text;

private:
    UiScript script_;
};

} // namespace arap::test

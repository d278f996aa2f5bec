#include "import/AA_InputData1Model.h"
#include "import/WorkbookReader.h"
#include "tests/support/ProgramFolderFixture.h"

#include <gtest/gtest.h>

namespace arap {
namespace {

class ImportTemplatesTest : public test::ProgramFolderTest {};

// Every template is a real .xls workbook whose first row carries its kind's captions, so a
// filled-in template maps itself; the template link finds it through the import kind.
TEST_F(ImportTemplatesTest, EachKindsTemplateCarriesItsCatalogue) {
    for (int windowKind = 0; windowKind < 4; ++windowKind) {
        AA_InputData1Model model(windowKind);
        for (int item = 0; item < model.kinds().size(); ++item) {
            model.Box_InputFlagPropertiesChange(item);
            const QString path = model.templatePath(folder());
            ASSERT_FALSE(path.isEmpty()) << model.InputFlag();
            const auto reader = OpenWorkbook(path);
            const MemTable table = reader->readSheet(reader->sheetNames().value(0));
            EXPECT_EQ(table.fieldNames(), ImportKindProfileOf(model.InputFlag()).captions());
            EXPECT_EQ(table.rowCount(), 1);
        }
    }
    EXPECT_TRUE(AA_InputData1Model(9).templatePath(folder()).isEmpty());
}

} // namespace
} // namespace arap

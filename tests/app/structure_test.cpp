// The structure of a file read with a format definition, through the window: F9 shows the
// panel with the definition that fits the file, a click on a field selects its bytes, a value
// typed over is one step of undo, and a definition from a folder of the user's is picked and kept.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <filesystem>

#include "app/StructureModel.h"
#include "app/StructurePanel.h"
#include "app/core/formatpicks.h"
#include "appfixture.h"
#include "platform/qt/qtcontrolhost.h"
#include "platform/system/kfilepath.h"

namespace apptest {
namespace {

std::string Be32(std::uint32_t v) {
  return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// A PNG of 4 x 3 pixels: the signature, IHDR, an empty IDAT and IEND (the CRCs are not checked).
std::string SmallPng() {
  std::string png("\x89PNG\r\n\x1a\n", 8);
  png += Be32(13) + "IHDR" + Be32(4) + Be32(3) + std::string("\x08\x02\x00\x00\x00", 5) + Be32(0);
  png += Be32(0) + "IDAT" + Be32(0);
  png += Be32(0) + "IEND" + Be32(0xAE426082);
  return png;
}

class StructureTest : public AppTest {
 protected:
  app::TStructurePanel& Panel() { return *Form().Lists().StructurePanel; }
  std::string ValueAt(const std::vector<std::string>& path) {
    const QModelIndex index = Panel().IndexOf(path);
    return index.isValid() ? index.siblingAtColumn(app::TStructureModel::cValue).data().toString().toStdString()
                           : "(no row)";
  }
  // Clicks the row's name as a user does.
  void Click(const QModelIndex& index) {
    QTreeView& tree = *Panel().Tree;
    tree.scrollTo(index);
    QApplication::processEvents();
    const QRect r = tree.visualRect(index);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, r.center());
  }
};

TEST_F(StructureTest, APngShowsItsHeaderAndAWidthTypedOverIsOneUndoStep) {
  const std::string path = MakeFile("small.png", SmallPng());
  StartShown({path});
  QTest::keyClick(Form().Tabs().Active()->Host, Qt::Key_F9);
  ASSERT_TRUE(Panel().isVisible());
  EXPECT_NE(Panel().Formats->currentText().toStdString().find("png.ksy"), std::string::npos)
      << Panel().Formats->currentText().toStdString();
  EXPECT_EQ(Panel().Message().toStdString(), "");
  const std::vector<std::string> width{"png", "chunks", "[0]", "data", "width"};
  EXPECT_EQ(ValueAt(width), "4");
  EXPECT_EQ(ValueAt({"png", "chunks", "[0]", "data", "height"}), "3");
  EXPECT_EQ(ValueAt({"png", "chunks", "[0]", "data", "color_type"}), "truecolor (2)");

  // A click on "width" selects its four bytes.
  Click(Panel().IndexOf(width));
  app::TKHexEditor& view = Editor(0);
  EXPECT_EQ(view.SelStart().Index, 16);
  EXPECT_EQ(view.SelEnd().Index, 20);

  // 128 typed over it: the bytes change, the tree follows, and one undo puts the 4 back.
  ASSERT_TRUE(Panel().TypeValue(Panel().IndexOf(width), QStringLiteral("128")));
  EXPECT_EQ(Bytes(view).substr(16, 4), Be32(128));
  Panel().Reparse();
  EXPECT_EQ(ValueAt(width), "128 (0x80)");
  EXPECT_FALSE(Panel().TypeValue(Panel().IndexOf(width), QStringLiteral("4294967296")));
  EXPECT_EQ(Panel().Message().toStdString(), "\"4294967296\" does not fit in u4.");
  EXPECT_FALSE(Panel().TypeValue(Panel().IndexOf(width), QStringLiteral("12x")));
  EXPECT_EQ(Panel().Message().toStdString(), "\"12x\" is not a number.");
  QTest::keyClick(Form().Tabs().Active()->Host, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Bytes(view), SmallPng());
  Panel().Reparse();
  EXPECT_EQ(ValueAt(width), "4");
  EXPECT_TRUE(Panel().Tree->isExpanded(Panel().IndexOf({"png", "chunks", "[0]", "data"})))
      << "the rows open before the edit are open after it";

  // The fields on screen are tinted and named where the pointer rests.
  EXPECT_EQ(view.Document().Decorations().HintAt(17), "chunks[0].data.width = 4");
}

TEST_F(StructureTest, ADefinitionFromTheUsersFolderIsPickedAndKeptForTheFile) {
  const std::string gallery = DHE_GALLERY_DIR;
  if (!std::filesystem::exists(gallery + "/archive/zip.ksy")) GTEST_SKIP() << "no gallery of definitions at " << gallery;
  // A zip of one stored file, as zip -0 writes it (dated 2020-01-01: the definition checks dates).
  std::string entry = "hello.txt";
  std::string zip = std::string("PK\x03\x04", 4) + std::string("\x0a\x00\x00\x00\x00\x00\x00\x00\x21\x50", 10) +
                    std::string("\x86\xa6\x10\x36\x05\x00\x00\x00\x05\x00\x00\x00", 12) + std::string("\x09\x00\x00\x00", 4) +
                    entry + "hello";
  const std::string central = std::string("PK\x01\x02", 4) + std::string("\x1e\x03\x0a\x00\x00\x00\x00\x00\x00\x00\x21\x50", 12) +
                              std::string("\x86\xa6\x10\x36\x05\x00\x00\x00\x05\x00\x00\x00", 12) +
                              std::string("\x09\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00\xa4\x81\x00\x00\x00\x00", 18) + entry;
  const std::string end = std::string("PK\x05\x06", 4) + std::string("\x00\x00\x00\x00\x01\x00\x01\x00", 8) +
                          std::string(1, char(central.size())) + std::string("\x00\x00\x00", 3) +
                          std::string(1, char(zip.size())) + std::string("\x00\x00\x00\x00\x00", 5);
  const std::string path = MakeFile("one.zip", zip + central + end);
  StartShown({path});
  QTest::keyClick(Form().Tabs().Active()->Host, Qt::Key_F9);
  modal.FolderAnswers.push_back(gallery);
  QTest::mouseClick(Panel().FolderButton, Qt::LeftButton);
  const auto& formats = Panel().Offered();
  // archive/zip.ksy of the folder, whatever the system's separators.
  const auto it = std::find_if(formats.begin(), formats.end(), [&](const app::TFormatEntry& f) {
    const std::filesystem::path p = dhe::Utf8Path(f.Path);
    return p.filename() == "zip.ksy" && p.parent_path().filename() == "archive";
  });
  ASSERT_NE(it, formats.end()) << "the folder's definitions are offered";
  const std::string chosen = it->Path;
  Panel().Formats->setCurrentIndex(int(it - formats.begin()) + 1);
  EXPECT_EQ(Panel().Definition(), chosen);
  EXPECT_EQ(Panel().Message().toStdString(), "");
  // The central directory's entry, expanded: the file's name.
  EXPECT_EQ(ValueAt({"zip", "sections", "[1]", "body", "file_name"}), "\"hello.txt\"");
  EXPECT_EQ(app::TFormatPicks(Path("settings/format-picks.json")).PickFor(path), chosen);

  // Opened again, the file gets the definition picked for it.
  Stop();
  StartShown({path});
  QTest::keyClick(Form().Tabs().Active()->Host, Qt::Key_F9);
  EXPECT_EQ(Panel().Definition(), chosen);
}

TEST_F(StructureTest, ADefinitionThatIsNotValidSaysWhereAndTheFileStaysAsItWas) {
  const std::string bad = MakeFile("bad.ksy", "meta: {id: bad}\nseq:\n  - {id: a, type: nowhere}\n");
  const std::string path = MakeFile("data.bin", "\x01\x02\x03");
  StartShown({path});
  QTest::keyClick(Form().Tabs().Active()->Host, Qt::Key_F9);
  modal.DefinitionAnswers.push_back(bad);
  QTest::mouseClick(Panel().OpenButton, Qt::LeftButton);
  EXPECT_EQ(Panel().Message().toStdString(),
            "The definition is not valid: bad.ksy:3: the type 'nowhere' is not defined");
  EXPECT_EQ(Bytes(Editor(0)), "\x01\x02\x03");
}

}  // namespace
}  // namespace apptest

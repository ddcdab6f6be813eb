// A running program in a temporary folder, with scripted answers.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/DocumentView.h"
#include "app/Program.h"
#include "app/Unit1.h"
#include "app/OpenTabs.h"
#include "app/SearchCommands.h"
#include "app/ToolsMenu.h"
#include "app/ListPanels.h"
#include "app/UserSession.h"
#include "scriptedinteraction.h"

namespace apptest {

// The contents of a file, or none when it cannot be read.
inline std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& path, const std::string& contents) {
  std::ofstream(path, std::ios::binary) << contents;
}

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  void TearDown() override { program_.reset(); }

  void Start(const std::vector<std::string>& arguments = {}) {
    program_ = std::make_unique<app::TProgram>(
        modal, arguments, app::TUserPlaces{SettingsFile(), MarksFolder(), Path("settings/format-picks.json")});
  }
  // Starts and shows the window as the active one, for tests that type where the keyboard is.
  void StartShown(const std::vector<std::string>& arguments) {
    Start(arguments);
    Form().ShowCentred();
    QApplication::setActiveWindow(&Form());
  }
  // Ends the program as closing its window would, keeping the test's folder and settings.
  void Stop() { program_.reset(); }
  app::TForm1& Form() const { return program_->MainForm(); }

  // Runs a user action as the event loop does: its error goes to the error box.
  static void Act(const std::function<void()>& action) { dhe::TQtApplication::Perform(action); }

  std::string Path(const std::string& name) const { return dir_.filePath(QString::fromStdString(name)).toStdString(); }
  // Each test's settings file, kept from one Start to the next within the test.
  std::string SettingsFile() const { return Path("settings/settings.ini"); }
  std::string MarksFolder() const { return Path("settings/marks"); }

  std::string MakeFile(const std::string& name, const std::string& contents) const {
    const std::string path = Path(name);
    WriteFile(path, contents);
    return path;
  }

  static std::string Bytes(const app::TKHexEditor& editor) {
    const dhe::TKDataBlock block = editor.Data();
    return block.Data ? std::string(reinterpret_cast<const char*>(block.Data), std::size_t(block.Size)) : std::string();
  }

  std::vector<std::string> FileNames() const {
    std::vector<std::string> names;
    for (int i = 0; i < Form().PC->count(); ++i) {
      const app::TDocumentTab* tab = Form().Tabs().DocumentOfPage(Form().PC->widget(i));
      names.push_back(tab ? tab->Open->FileName() : "<no editor>");
    }
    return names;
  }

  app::TKHexEditor& Editor(int index) const {
    app::TKHexEditor* editor = Form().Tabs().EditorOfPage(Form().PC->widget(index));
    if (!editor) throw std::logic_error("no editor on tab " + std::to_string(index));
    return *editor;
  }

  // Changes a document's bytes as a user's edit does: "*" goes in before the first byte.
  static void MarkChanged(app::TKHexEditor& editor) {
    editor.SetSelStart({0, 0});
    editor.SetSelEnd({0, 0});
    std::string star = "*";
    if (!editor.ExecuteCommand(dhe::ecInsertString, &star)) throw std::logic_error("the editor refused the edit");
  }

  // The caption of a tab as the strip shows it.
  std::string TabText(int index) const { return Form().PC->tabText(index).toStdString(); }

  ScriptedInteraction modal;

 private:
  QTemporaryDir dir_;
  std::unique_ptr<app::TProgram> program_;
};

}  // namespace apptest

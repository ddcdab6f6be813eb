// The user's answers to modal windows, given in advance; the questions and errors are kept.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/ModalInteraction.h"
#include "platform/qt/qtapplication.h"

namespace apptest {

struct Question {
  std::string Title;
  std::string Text;
  friend bool operator==(const Question&, const Question&) = default;
};

class ScriptedInteraction : public app::TModalInteraction {
 public:
  // Errors reaching the event loop land in Errors for as long as this object lives.
  ScriptedInteraction() {
    previous_ = dhe::TQtApplication::Instance()->SetErrorReporter([this](const std::string& m) { ShowError(m); });
  }
  ~ScriptedInteraction() override { dhe::TQtApplication::Instance()->SetErrorReporter(std::move(previous_)); }

  std::vector<std::string> OpenFileNames(QWidget*) override {
    ++OpenDialogs;
    if (OpenAnswers.empty()) {
      ADD_FAILURE() << "the open dialog was shown without a scripted answer";
      return {};
    }
    auto answer = std::move(OpenAnswers.front());
    OpenAnswers.pop_front();
    return answer;
  }

  std::optional<std::string> SaveFileName(QWidget*, const std::string& folder) override {
    ++SaveDialogs;
    DialogFolders.push_back(folder);
    if (SaveAnswers.empty()) {
      ADD_FAILURE() << "the save dialog was shown without a scripted answer";
      return std::nullopt;
    }
    auto answer = std::move(SaveAnswers.front());
    SaveAnswers.pop_front();
    return answer;
  }

  std::optional<std::string> TemplateFileName(QWidget*, const std::string& folder) override {
    TemplateFolders.push_back(folder);
    if (TemplateAnswers.empty()) {
      ADD_FAILURE() << "the template dialog was shown without a scripted answer";
      return std::nullopt;
    }
    auto answer = std::move(TemplateAnswers.front());
    TemplateAnswers.pop_front();
    return answer;
  }

  std::optional<std::string> DefinitionFileName(QWidget*, const std::string& folder) override {
    DialogFolders.push_back(folder);
    if (DefinitionAnswers.empty()) {
      ADD_FAILURE() << "the definition dialog was shown without a scripted answer";
      return std::nullopt;
    }
    auto answer = std::move(DefinitionAnswers.front());
    DefinitionAnswers.pop_front();
    return answer;
  }

  std::optional<std::string> FolderName(QWidget*, const std::string&, const std::string& folder) override {
    DialogFolders.push_back(folder);
    if (FolderAnswers.empty()) {
      ADD_FAILURE() << "the folder dialog was shown without a scripted answer";
      return std::nullopt;
    }
    auto answer = std::move(FolderAnswers.front());
    FolderAnswers.pop_front();
    return answer;
  }

  std::optional<std::string> ExportFileName(QWidget*, const std::string& folder) override {
    ++ExportDialogs;
    DialogFolders.push_back(folder);
    if (ExportAnswers.empty()) {
      ADD_FAILURE() << "the export dialog was shown without a scripted answer";
      return std::nullopt;
    }
    auto answer = std::move(ExportAnswers.front());
    ExportAnswers.pop_front();
    return answer;
  }

  app::TModalAnswer AskYesNoCancel(QWidget*, const std::string& title, const std::string& text) override {
    Questions.push_back({title, text});
    if (Answers.empty()) {
      ADD_FAILURE() << "question without a scripted answer: " << title;
      return app::TModalAnswer::Cancel;
    }
    const app::TModalAnswer answer = Answers.front();
    Answers.pop_front();
    return answer;
  }

  void ShowError(const std::string& text) override {
    Errors.push_back(text);
    if (OnError) OnError();
  }
  // Looks at the window while an error box would be up.
  std::function<void()> OnError;

  // The user fills in the print setup dialog with PrintSetup, then confirms or cancels.
  bool ExecutePrintSetup(dhe::TKPrintSetupDialog& dialog) override {
    ++PrintSetups;
    if (PrintSetup) PrintSetup(dialog);
    return PrintConfirmed;
  }
  std::function<void(dhe::TKPrintSetupDialog&)> PrintSetup;
  bool PrintConfirmed = false;
  int PrintSetups = 0;

  // The user picks the item of the list that has this text, or cancels (none scripted).
  std::optional<std::size_t> ChooseOne(QWidget*, const std::string& title, const std::string&,
                                       const std::vector<std::string>& items) override {
    ChoiceLists.push_back(items);
    if (Choices.empty()) {
      ADD_FAILURE() << "a list to choose from without a scripted answer: " << title;
      return std::nullopt;
    }
    const std::string wanted = Choices.front();
    Choices.pop_front();
    for (std::size_t i = 0; i < items.size(); ++i)
      if (items[i] == wanted) return i;
    return std::nullopt;
  }
  std::deque<std::string> Choices;
  std::vector<std::vector<std::string>> ChoiceLists;

  std::deque<std::vector<std::string>> OpenAnswers;
  std::deque<std::optional<std::string>> SaveAnswers;
  std::deque<app::TModalAnswer> Answers;
  std::deque<std::optional<std::string>> TemplateAnswers;
  std::deque<std::optional<std::string>> DefinitionAnswers;
  std::deque<std::optional<std::string>> FolderAnswers;
  std::deque<std::optional<std::string>> ExportAnswers;
  std::vector<std::string> TemplateFolders;  // the folder each template dialog opened in
  std::vector<std::string> DialogFolders;    // the folder each save and export dialog opened in
  int ExportDialogs = 0;
  int OpenDialogs = 0;
  int SaveDialogs = 0;
  std::vector<Question> Questions;
  std::vector<std::string> Errors;

 private:
  dhe::TQtApplication::TErrorReporter previous_;
};

}  // namespace apptest

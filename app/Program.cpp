#include "app/Program.h"

#include "app/SearchCommands.h"
#include "app/Unit1.h"
#include "app/Unit2.h"
#include "app/Unit_About.h"
#include "app/Unit_Conf.h"
#include "app/Unit_find.h"
#include "platform/qt/qtapplication.h"

namespace app {

namespace {
TProgram* current = nullptr;
}  // namespace

TProgram::TProgram(TModalInteraction& modal, const std::vector<std::string>& arguments,
                   const TUserPlaces& places) {
  form1_ = std::make_unique<TForm1>(modal, places);
  current = this;
  // The opening runs before the dialogs exist; its error is shown like any handler's.
  dhe::TQtApplication::Perform([this, &arguments] { form1_->FormCreate(arguments); });
  configDlg_ = std::make_unique<TConfigDlg>(form1_.get());
  aboutDlg_ = std::make_unique<TAboutDlg>(form1_.get());
  findDlg_ = std::make_unique<TFindDlg>(form1_.get());
  gotoDlg_ = std::make_unique<TGotoDlg>(form1_.get());
  TForm1& form = *form1_;
  findDlg_->OnFind = [&form](const TFindRequest& request, bool fromBeginning) { form.Search().Find(request, fromBeginning); };
  findDlg_->OnFindAll = [&form](const TFindRequest& request) { form.Search().FindAll(request); };
  gotoDlg_->OnGoTo = [&form](std::int64_t offset) {
    form.Search().GoToOffset(offset);
    form.ReturnToEditor();
  };
  form.Dialogs = {findDlg_.get(), gotoDlg_.get(), configDlg_.get(), aboutDlg_.get()};
}

TProgram::~TProgram() {
  if (current == this) current = nullptr;
}

TForm1* Form1() { return current ? current->form1_.get() : nullptr; }
TConfigDlg* ConfigDlg() { return current ? current->configDlg_.get() : nullptr; }
TAboutDlg* AboutDlg() { return current ? current->aboutDlg_.get() : nullptr; }
TFindDlg* FindDlg() { return current ? current->findDlg_.get() : nullptr; }
TGotoDlg* GotoDlg() { return current ? current->gotoDlg_.get() : nullptr; }

}  // namespace app

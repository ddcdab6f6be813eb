// The windows of a run: created at start-up in their order, destroyed when the program ends,
// and reachable through the accessors below while they exist.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/ApplicationTitle.h"
#include "app/core/usersettings.h"

namespace app {

class TModalInteraction;
class TForm1;
class TConfigDlg;
class TAboutDlg;
class TFindDlg;
class TGotoDlg;

class TProgram {
 public:
  // Creates the main window, opens the arguments with its FormCreate (an error is shown and
  // ends the opening, and start-up goes on), then creates the four dialogs, all hidden. The
  // settings and marks kept between runs are read from and written to the places given.
  TProgram(TModalInteraction& modal, const std::vector<std::string>& arguments, const TUserPlaces& places);
  TProgram(const TProgram&) = delete;
  TProgram& operator=(const TProgram&) = delete;
  ~TProgram();

  TForm1& MainForm() const { return *form1_; }

 private:
  friend TForm1* Form1();
  friend TConfigDlg* ConfigDlg();
  friend TAboutDlg* AboutDlg();
  friend TFindDlg* FindDlg();
  friend TGotoDlg* GotoDlg();

  std::unique_ptr<TForm1> form1_;
  std::unique_ptr<TConfigDlg> configDlg_;
  std::unique_ptr<TAboutDlg> aboutDlg_;
  std::unique_ptr<TFindDlg> findDlg_;
  std::unique_ptr<TGotoDlg> gotoDlg_;
};

// The windows of the running program; null before they are created and after the end.
TForm1* Form1();
TConfigDlg* ConfigDlg();
TAboutDlg* AboutDlg();
TFindDlg* FindDlg();
TGotoDlg* GotoDlg();

}  // namespace app

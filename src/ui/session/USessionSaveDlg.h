#pragma once

#include <QDialog>
#include <string>

class QLabel;
class QPushButton;

namespace larkspan {

namespace ui {
class TFileNameEdit;
}

// Asks for the file a session is saved to. OK and "Save && Make Batch
// File" accept only a usable name (ValidateFileName); the batch button also
// asks for a batch file afterwards.
class TSessionSaveDlg : public QDialog {
  Q_OBJECT
public:
  explicit TSessionSaveDlg(QWidget* parent = nullptr);

  // The kind's file filter ("Import From Table Session(*.uld)|*.uld") and
  // extension without the dot.
  void SetFileSetting(const std::string& filter, const std::string& defaultExt);
  void SetFileName(const std::string& fileName);
  std::string FileName() const;
  void SetDescription(const std::string& text);

  // Completes the name in the edit: a bare name goes, blanks turned into
  // underscores, into the folder "Larkspan" of the documents folder, and
  // gets the default extension. False, with a message and the edit
  // focused, when it is empty or the file cannot be created.
  bool ValidateFileName();

  bool Saved() const { return saved_; }
  bool MakeBatch() const { return makeBatch_; }

  ui::TFileNameEdit* FileNameEdit() const { return edtSessionFile_; }
  QPushButton* SaveButton() const { return btnSave_; }
  QPushButton* BatchButton() const { return btnBatch_; }
  QPushButton* CancelButton() const { return btnCancel_; }

private:
  void Accept(bool makeBatch);
  void Refuse(const std::string& message);

  ui::TFileNameEdit* edtSessionFile_ = nullptr;
  QLabel* lblSessionDesc_ = nullptr;
  QPushButton* btnSave_ = nullptr;
  QPushButton* btnCancel_ = nullptr;
  QPushButton* btnBatch_ = nullptr;
  std::string defaultExt_;
  bool saved_ = false;
  bool makeBatch_ = false;
};

// The reason a new file could not be created there, or empty when it can.
// The test leaves nothing behind.
std::string TestCreateFile(const std::string& fileName);

}  // namespace larkspan

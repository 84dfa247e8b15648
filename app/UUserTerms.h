#pragma once

#include <QDialog>
#include <QString>

class QPlainTextEdit;
class QPushButton;

// The terms of use, eight lines each ending in CR LF, exactly as the user is asked to
// accept them on the first start; the last names the data folder by its full path.
QString UserTermsText(const QString &dataFolder);

// A folder as the user reads it: the system's separators, no delimiter at the end.
QString ShownFolder(const QString &folder);

// The terms-of-use dialog of the first start. exec() returns QDialog::Accepted for
// "Agree"; "Disagree", Esc and the close box all give QDialog::Rejected.
class TUserTermsForm : public QDialog {
  Q_OBJECT
public:
  explicit TUserTermsForm(const QString &dataFolder, QWidget *parent = nullptr);

  QPlainTextEdit *TermsMemo = nullptr;
  QPushButton *AgreeBtn = nullptr;
  QPushButton *DisagreeBtn = nullptr;

protected:
  void resizeEvent(QResizeEvent *event) override;

private:
  void AnchorControls();
};

/*
 * Edits a table's cells in a combo box of fixed choices, or with the default editor when FChoices
 * gives no list for the cell. createEditor asks FChoices for the cell's list, setEditorData
 * selects the cell's text in it, a pick commits and closes the editor at once, and setModelData
 * writes the box's current text back as the cell's edit value.
 */
#include "app/UPickListDelegate.h"

#include <QComboBox>
#include <QTableWidget>

TPickListDelegate::TPickListDelegate(QTableWidget *table, TChoices choices)
    : QStyledItemDelegate(table), FChoices(std::move(choices)) {}

QWidget *TPickListDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                         const QModelIndex &index) const {
  const auto items = FChoices(index.row(), index.column());
  if (!items)
    return QStyledItemDelegate::createEditor(parent, option, index);
  auto *box = new QComboBox(parent);
  box->setObjectName("PickList");
  for (const std::string &item : *items)
    box->addItem(QString::fromStdString(item));
  // The const_cast lets the delegate's signals be emitted from the const createEditor. The box's
  // activated signal comes only from a user's pick, not when setEditorData sets the index, so
  // opening the editor commits nothing.
  auto *self = const_cast<TPickListDelegate *>(this);
  connect(box, &QComboBox::activated, self, [self, box] {
    emit self->commitData(box);
    emit self->closeEditor(box);
  });
  return box;
}

void TPickListDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const {
  auto *box = qobject_cast<QComboBox *>(editor);
  if (!box)
    return QStyledItemDelegate::setEditorData(editor, index);
  const QString text = index.data(Qt::EditRole).toString();
  int at = box->findText(text);
  if (at < 0) {
    // A value from the file that is none of the choices stays until one is picked,
    // and is named as a problem meanwhile.
    box->insertItem(0, text);
    at = 0;
  }
  box->setCurrentIndex(at);
}

void TPickListDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                     const QModelIndex &index) const {
  if (auto *box = qobject_cast<QComboBox *>(editor))
    model->setData(index, box->currentText(), Qt::EditRole);
  else
    QStyledItemDelegate::setModelData(editor, model, index);
}

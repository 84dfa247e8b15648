#pragma once

#include <QStyledItemDelegate>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QTableWidget;

// Cells with fixed choices are edited in a pick list holding them (a combo box named
// "PickList"); the others as typed. A pick is the edit: it goes into the cell at once. A
// value that is none of the choices stays until one is picked.
class TPickListDelegate : public QStyledItemDelegate {
public:
  using TChoices = std::function<std::optional<std::vector<std::string>>(int row, int col)>;
  TPickListDelegate(QTableWidget *table, TChoices choices);

  QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                        const QModelIndex &index) const override;
  void setEditorData(QWidget *editor, const QModelIndex &index) const override;
  void setModelData(QWidget *editor, QAbstractItemModel *model,
                    const QModelIndex &index) const override;

private:
  TChoices FChoices;
};

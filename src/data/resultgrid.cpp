#include "data/resultgrid.h"

#include "controls/MDBGrid.h"
#include "platform/dataset/datalink.h"
#include "platform/dataset/dataset.h"

#include <QVBoxLayout>

namespace
{

// The grid with the data source it reads through; the grid goes first.
class TResultGridHolder : public QWidget
{
public:
    TResultGridHolder(QWidget *Parent, TDataSet *DataSet) : QWidget(Parent)
    {
        m_source.SetDataSet(DataSet);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        Grid = new TMDBGrid(this);
        Grid->setObjectName(QStringLiteral("DBGrid"));
        Grid->SetOptions(Grid->Options() & ~TDBGridOptions(dgEditing));
        // No scroll bars while the columns are laid out, as wide rows lay them out slowly.
        Grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        Grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        Grid->SetDataSource(&m_source);
        Grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        Grid->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        layout->addWidget(Grid);
    }
    ~TResultGridHolder() override { delete Grid; }

    TMDBGrid *Grid;

private:
    TDataSource m_source;
};

} // namespace

QWidget *CreateResultGrid(QWidget *Parent, TDataSet *DataSet, const QString &Name)
{
    auto *holder = new TResultGridHolder(Parent, DataSet);
    holder->setObjectName(Name);
    return holder;
}

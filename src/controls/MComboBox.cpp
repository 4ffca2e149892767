#include "controls/MComboBox.h"

TMComboBox::TMComboBox(QWidget *AParent) : QComboBox(AParent) {}

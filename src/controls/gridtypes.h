#pragma once

// What the string grid and the data grid share: the editor style of a column and the state
// of a check box cell.

enum TColumnButtonStyle {
    cbsAuto,
    cbsEllipsis,
    cbsNone,
    cbsPickList,
    cbsCheckboxColumn,
    cbsButton,
    cbsButtonColumn
};
enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

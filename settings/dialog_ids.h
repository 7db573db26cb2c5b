// Control ids of the configuration dialog (template IDD_CONFIG). Plain defines: windres reads this
// too. The dialog's table of controls (dialog_controls.cpp) names them for the settings.
#pragma once

#define IDC_DELETE_SETTINGS   1003
#define IDC_STOPUHR           1004
#define IDC_SPEED_BAR         1005
#define IDC_SPEED_NUMBER      1006
#define IDC_TRANSLATION       1007
#define IDC_ROTATION          1008
#define IDC_TAUMELN           1009
#define IDC_SENKRECHT         1010
#define IDC_HELLIGKEIT_BAR    1011
#define IDC_HELLIGKEIT_NUMBER 1012
#define IDC_DECKELTEXTUR      1013
#define IDC_BEDIENKNOEPFE     1014

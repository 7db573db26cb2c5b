// Resource numbers shared by the .rc files and the code. Plain defines: windres reads this too.
#pragma once

#define IDS_SAVER_NAME       1
#define IDS_APPLICATION_NAME 1007

#define IDI_SAVER            100

#define IDB_DIAL_FACE        110
#define IDB_TACHYMETER_RING  111
#define IDB_CASE_SIDE        158
#define IDB_CASE_BACK        159
#define IDB_DATE_RING        160
#define IDB_CONFIG_PICTURE   162

#define IDD_CONFIG           2003

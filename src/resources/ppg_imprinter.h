#pragma once
// PPG_IMPRINTER, the Imprinter page: the controls that its tags show, hide, enable or fill besides
// their own, the controls the page's code fills and reads itself, and its menus. Included by the
// template and by the code, so plain defines only.

#define IDC_IMPRINTER_DATE_TIME_MENU 2044  // opens the separators menu
#define IDC_IMPRINTER_CUSTOM_TEXT_EDIT 2048
#define IDC_IMPRINTER_SAMPLE 2049  // the sample of what will be printed, drawn by the page
#define IDC_IMPRINTER_COUNTER_EDIT 2050
#define IDC_IMPRINTER_COUNTER_MENU 2051              // opens the counter digits menu
#define IDC_IMPRINTER_CUSTOM_LABEL 2070              // "Cu&stom:"
#define IDC_IMPRINTER_COUNTER_LABEL 2071             // "&Counter:"
#define IDC_IMPRINTER_DATE_TIME_LABEL 2072           // "D&ate/Time:"
#define IDC_IMPRINTER_CUSTOM_FONT_LABEL 2073         // "C&ustom Font:"
#define IDC_IMPRINTER_FONT_ATTRIBUTE_LABEL 2074      // "&Font Attributes:"
#define IDC_IMPRINTER_ORIENTATION_LABEL 2075         // "S&tring Orientation:"
#define IDC_IMPRINTER_POSITION_LABEL 2076            // "P&osition:"
#define IDC_IMPRINTER_X_OFFSET_LABEL 2077            // "&X Offset:"
#define IDC_IMPRINTER_Y_OFFSET_LABEL 2078            // "&Y Offset:"
#define IDC_IMPRINTER_X_OFFSET_UNIT 2079             // "mm"
#define IDC_IMPRINTER_Y_OFFSET_UNIT 2080             // "mm"
#define IDC_IMPRINTER_EXTERNAL_IMPRINTER_LABEL 2081  // "External &Imprinter:"
#define IDC_IMPRINTER_EXTERNAL_IMPRINTER_UNIT 2082   // "mm"

// The page's own controls bound to their settings.
#define IDC_IMPRINTER_DIGITAL 2170
#define IDC_IMPRINTER_EXTERNAL 2171
#define IDC_IMPRINTER_CLEAN_PRINTHEAD 2172
#define IDC_IMPRINTER_PRINT_ALL 2173
#define IDC_IMPRINTER_DATE_TIME 2174
#define IDC_IMPRINTER_SAMPLE_LABEL 2175
#define IDC_IMPRINTER_FONT 2176
#define IDC_IMPRINTER_FONT_ATTRIBUTE 2177
#define IDC_IMPRINTER_ORIENTATION 2178
#define IDC_IMPRINTER_POSITION 2179
#define IDC_IMPRINTER_EXTERNAL_POSITION 2180
#define IDC_IMPRINTER_X_OFFSET 2181
#define IDC_IMPRINTER_Y_OFFSET 2182

// The arrow on the two menu buttons.
#define IDI_IMPRINTER_MENU_ARROW 113

// The counter digits menu: its one submenu offers "Number(1)" to "Number(1234567890)".
#define IDM_IMPRINTER_COUNTER_DIGITS 2052
#define IDM_COUNTER_DIGITS_1 40014
#define IDM_COUNTER_DIGITS_2 40015
#define IDM_COUNTER_DIGITS_3 40016
#define IDM_COUNTER_DIGITS_4 40017
#define IDM_COUNTER_DIGITS_5 40018
#define IDM_COUNTER_DIGITS_6 40019
#define IDM_COUNTER_DIGITS_7 40020
#define IDM_COUNTER_DIGITS_8 40021
#define IDM_COUNTER_DIGITS_9 40022
#define IDM_COUNTER_DIGITS_10 40023

// The separators menu: its submenu holds one submenu for the date and one for the time, each
// headed by an item "Separator" that chooses nothing.
#define IDM_IMPRINTER_SEPARATORS 112
#define IDM_DATE_SEPARATOR_HEADING 40003
#define IDM_DATE_SEPARATOR_NONE 40004
#define IDM_DATE_SEPARATOR_SLASH 40005
#define IDM_DATE_SEPARATOR_COMMA 40006
#define IDM_DATE_SEPARATOR_DASH 40007
#define IDM_DATE_SEPARATOR_DOT 40008
#define IDM_DATE_SEPARATOR_SPACE 40009
#define IDM_TIME_SEPARATOR_HEADING 40010
#define IDM_TIME_SEPARATOR_NONE 40011
#define IDM_TIME_SEPARATOR_COLON 40012
#define IDM_TIME_SEPARATOR_SPACE 40013

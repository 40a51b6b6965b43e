#pragma once
// PPG_IMPRINTER, the Imprinter page: the controls that its tags show, hide, enable or fill besides
// their own. Included by the template and by the code, so plain defines only.

#define IDC_IMPRINTER_CUSTOM_TEXT_EDIT 2048
#define IDC_IMPRINTER_COUNTER_EDIT 2050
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

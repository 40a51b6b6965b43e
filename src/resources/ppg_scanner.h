#pragma once
// PPG_SCANNER, the Scanner page: the controls that its tags show, hide, enable or fill besides
// their own. Included by the template and by the code, so plain defines only.

#define IDC_SCANNER_TRAY_POSITION_LABEL 2060         // "Tray Posit&ion:"
#define IDC_SCANNER_TRAY_POSITION_UNIT 2061          // "sheets"
#define IDC_SCANNER_ULTRASONIC_DETECTION_LABEL 2062  // "&Ultrasonic Detection:"
#define IDC_SCANNER_ULTRASONIC_SENSOR_MIDDLE_BOX 2063
#define IDC_SCANNER_ULTRASONIC_SENSOR_RIGHT_BOX 2064
#define IDC_SCANNER_ULTRASONIC_SENSITIVITY_LABEL 2065  // "&Sensitivity:"
#define IDC_SCANNER_TRANSPORT_TIMEOUT_LABEL 2066       // "&Transport Timeout:"

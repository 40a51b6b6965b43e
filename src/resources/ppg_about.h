#pragma once
// PPG_ABOUT, the About page: the controls that its tags show, hide, enable or fill besides
// their own. Included by the template and by the code, so plain defines only.

// The page's own controls.
#define IDC_ABOUT_PAGE_MODEL 2200              // the model name (string 129)
#define IDC_ABOUT_PAGE_VERSION 2201            // the driver's version text (string 128)
#define IDC_ABOUT_PAGE_FRAMEWORK_VERSION 2202  // the framework's version text
#define IDC_ABOUT_PAGE_COPYRIGHT_YEAR 2203
#define IDC_ABOUT_PAGE_COPYRIGHT 2204
#define IDC_ABOUT_PAGE_NOTICE 2205  // the maker's notice (string 130)
#define IDC_ABOUT_PAGE_CERTIFIED 2206

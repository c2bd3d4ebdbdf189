#pragma once
// "TimeReportView" and "ChannelReportView" for layouts and the Add menus; start-up and the test
// programs call it once.
void registerReportViewTypes();

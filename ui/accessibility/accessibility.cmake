# What a screen reader sees and hears beyond the toolkit's own: text handling that answers every
# query, and spoken results.
target_sources(kanabell_ui PRIVATE
    accessibility/TextBoundaries.h accessibility/TextBoundaries.cpp
    accessibility/AccessibleText.h accessibility/AccessibleText.cpp
    accessibility/AccessibleTextField.h accessibility/AccessibleTextField.cpp
    accessibility/AccessibleTextBox.h accessibility/AccessibleTextBox.cpp
    accessibility/AccessibleFactory.h accessibility/AccessibleFactory.cpp
    accessibility/Announcement.h accessibility/Announcement.cpp
    accessibility/SegmentBreaks.h)
if(WIN32)
    target_sources(kanabell_ui PRIVATE accessibility/SegmentBreaks_win.cpp)
else()
    target_sources(kanabell_ui PRIVATE accessibility/SegmentBreaks_unix.cpp)
endif()

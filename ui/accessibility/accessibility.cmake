# What a screen reader sees and hears beyond the toolkit's own: text handling that answers every
# query, and spoken results.
target_sources(kanabell_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/TextBoundaries.h ${CMAKE_CURRENT_LIST_DIR}/TextBoundaries.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AccessibleText.h ${CMAKE_CURRENT_LIST_DIR}/AccessibleText.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AccessibleTextField.h ${CMAKE_CURRENT_LIST_DIR}/AccessibleTextField.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AccessibleTextBox.h ${CMAKE_CURRENT_LIST_DIR}/AccessibleTextBox.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AccessibleFactory.h ${CMAKE_CURRENT_LIST_DIR}/AccessibleFactory.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Announcement.h ${CMAKE_CURRENT_LIST_DIR}/Announcement.cpp
)

# Saving the list: the file's name from the locale's date and time, its text in the locale's
# code set, written privately.
target_sources(kanabell_ui PRIVATE
    platform/saving/SaveEnvironment.h platform/saving/SystemSaveEnvironment.cpp
    platform/saving/SystemLocale.h
    platform/saving/CodePage.h platform/saving/CodePage.cpp
    platform/saving/DateTimeText.h
    platform/saving/TextEncoding.h platform/saving/SystemText.h
    platform/saving/PrivateFile.h)
if(WIN32)
    # Windows' own date and time formats and code pages: no ICU on Windows.
    target_sources(kanabell_ui PRIVATE
        platform/saving/DateTimeText_win.cpp platform/saving/TextEncoding_win.cpp
        platform/saving/PrivateFile_win.cpp platform/saving/SystemLocale_win.cpp
        platform/saving/SystemText_win.cpp)
else()
    # ICU's date and time formats; the C library's own converter for the code set.
    target_sources(kanabell_ui PRIVATE
        platform/saving/DateTimeText_unix.cpp
        platform/saving/PrivateFile_unix.cpp platform/saving/SystemLocale_unix.cpp
        platform/saving/SystemConverter.h platform/saving/SystemConverter_unix.cpp
        platform/saving/TextEncoding_unix.cpp platform/saving/SystemText_unix.cpp)
endif()

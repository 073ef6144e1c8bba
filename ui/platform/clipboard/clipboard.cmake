# The clipboard: copies marked as secrets, and confirmation that the window system took them.
target_sources(kanabell_ui PRIVATE
    platform/clipboard/Clipboard.h
    platform/clipboard/SystemClipboard.cpp
    platform/clipboard/CopyConfirmation.h platform/clipboard/CopyConfirmation.cpp
    platform/clipboard/SecretCopies.h platform/clipboard/SecretCopies.cpp
    platform/clipboard/SecretHint.h)
if(WIN32)
    target_sources(kanabell_ui PRIVATE platform/clipboard/SecretHint_win.cpp)
else()
    target_sources(kanabell_ui PRIVATE platform/clipboard/SecretHint_unix.cpp)
endif()

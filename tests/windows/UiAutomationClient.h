/*
 * Lets a client read the UI Automation tree of a window and hear the notifications raised in it,
 * through hand-declared COM vtables, identifiers and GUIDs. Work starts at an automation object,
 * which turns a window handle into an element and makes the condition a search needs; the search
 * yields an array, whose elements give their properties as VARIANTs. Notifications run the other
 * way: the client implements the handler interface and registers it through version 5 of the
 * automation object. The compiler checks no slot against the system, so a method out of place
 * still builds and the call lands in another one.
 */
#pragma once
// The client side of UI Automation that uia_reader uses, declared here because MinGW-w64's
// uiautomationclient.h (before version 12) holds only the identifiers. Each interface lists its
// methods in the order of the system's own declaration, since the order is the binary
// interface; the ones the reader never calls take no parameters (on x64 one calling convention
// serves every method, and an uncalled slot only has to be there).
#include <windows.h>

#include <oaidl.h>

namespace uia {

using PropertyId = int;

// Bit flags, to be joined with |. The fixed int base keeps the size the system expects when a
// scope is passed by value.
enum TreeScope : int {
    TreeScope_Element = 0x1,
    TreeScope_Children = 0x2,
    TreeScope_Descendants = 0x4,
    // 0x1 | 0x2 | 0x4 = 0x7: the element itself and everything below it.
    TreeScope_Subtree = TreeScope_Element | TreeScope_Children | TreeScope_Descendants,
};

constexpr PropertyId ControlTypeProperty = 30003;
constexpr PropertyId NameProperty = 30005;
constexpr PropertyId AutomationIdProperty = 30011;
constexpr PropertyId ClassNameProperty = 30012;
constexpr PropertyId HelpTextProperty = 30013;
// Unlike the text properties above, this one comes back as VT_UNKNOWN: the VARIANT holds a COM
// pointer, to be queried for elementInterface, and VariantClear releases it.
constexpr PropertyId LabeledByProperty = 30018;

// Needed ahead of its definition: FindAll names the array, and the array in turn names IElement.
struct IElementArray;

// Adds no methods to IUnknown: a client only carries the pointer from CreateTrueCondition to
// FindAll and then releases it.
struct ICondition : IUnknown {};

// IUnknown fills slots 0 to 2, so SetFocus is slot 3 and FindAll slot 6. The list may stop early
// because the system implements this interface and the client only calls it: a missing tail shifts
// nothing. To call a later method, declare every slot before it too.
struct IElement : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE SetFocus() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetRuntimeId() = 0;
    virtual HRESULT STDMETHODCALLTYPE FindFirst() = 0;
    // On success the caller owns a reference to the array and has to release it.
    virtual HRESULT STDMETHODCALLTYPE FindAll(TreeScope scope, ICondition *condition,
                                              IElementArray **found) = 0;
    virtual HRESULT STDMETHODCALLTYPE FindFirstBuildCache() = 0;
    virtual HRESULT STDMETHODCALLTYPE FindAllBuildCache() = 0;
    virtual HRESULT STDMETHODCALLTYPE BuildUpdatedCache() = 0;
    // The caller owns the VARIANT and clears it with VariantClear. Where the element has no value
    // of its own, the property's default comes back.
    virtual HRESULT STDMETHODCALLTYPE GetCurrentPropertyValue(PropertyId property,
                                                              VARIANT *value) = 0;
    // With ignoreDefault TRUE, a property the element doesn't support yields a reserved marker
    // object in place of the default, which tells "unsupported" from "empty".
    virtual HRESULT STDMETHODCALLTYPE GetCurrentPropertyValueEx(PropertyId property,
                                                                BOOL ignoreDefault,
                                                                VARIANT *value) = 0;
};

struct IElementArray : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE get_Length(int *length) = 0;
    // Indexes run from 0 to length - 1; each element handed out carries a reference for the caller
    // to release.
    virtual HRESULT STDMETHODCALLTYPE GetElement(int index, IElement **element) = 0;
};

// No enumerators are needed: with a fixed underlying type, any int the system passes is a valid
// value.
enum NotificationKind : int {};
enum NotificationProcessing : int {};

// The client implements this one and the system calls it, so the method list must be whole and its
// signature exact. The object's QueryInterface has to answer to notificationHandlerInterface.
struct INotificationHandler : IUnknown {
    // The arguments are the caller's: copy the strings and AddRef the sender to keep them past the
    // call. It may arrive on another thread than the one that registered the handler.
    virtual HRESULT STDMETHODCALLTYPE HandleNotificationEvent(IElement *sender,
                                                              NotificationKind kind,
                                                              NotificationProcessing processing,
                                                              BSTR displayString,
                                                              BSTR activityId) = 0;
};

// Has to be complete, uncalled methods included: its 55 methods take slots 3 to 57, and
// IAutomation5 carries on from slot 58.
struct IAutomation : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE CompareElements() = 0;
    virtual HRESULT STDMETHODCALLTYPE CompareRuntimeIds() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetRootElement() = 0;
    virtual HRESULT STDMETHODCALLTYPE ElementFromHandle(HWND window, IElement **element) = 0;
    virtual HRESULT STDMETHODCALLTYPE ElementFromPoint() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetFocusedElement() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetRootElementBuildCache() = 0;
    virtual HRESULT STDMETHODCALLTYPE ElementFromHandleBuildCache() = 0;
    virtual HRESULT STDMETHODCALLTYPE ElementFromPointBuildCache() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetFocusedElementBuildCache() = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateTreeWalker() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ControlViewWalker() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ContentViewWalker() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RawViewWalker() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RawViewCondition() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ControlViewCondition() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ContentViewCondition() = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateCacheRequest() = 0;
    // Makes a condition that matches every element, so that FindAll is limited by its scope alone.
    virtual HRESULT STDMETHODCALLTYPE CreateTrueCondition(ICondition **condition) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateFalseCondition() = 0;
    virtual HRESULT STDMETHODCALLTYPE CreatePropertyCondition() = 0;
    virtual HRESULT STDMETHODCALLTYPE CreatePropertyConditionEx() = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateAndCondition() = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateAndConditionFromArray() = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateAndConditionFromNativeArray() = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateOrCondition() = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateOrConditionFromArray() = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateOrConditionFromNativeArray() = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateNotCondition() = 0;
    virtual HRESULT STDMETHODCALLTYPE AddAutomationEventHandler() = 0;
    virtual HRESULT STDMETHODCALLTYPE RemoveAutomationEventHandler() = 0;
    virtual HRESULT STDMETHODCALLTYPE AddPropertyChangedEventHandlerNativeArray() = 0;
    virtual HRESULT STDMETHODCALLTYPE AddPropertyChangedEventHandler() = 0;
    virtual HRESULT STDMETHODCALLTYPE RemovePropertyChangedEventHandler() = 0;
    virtual HRESULT STDMETHODCALLTYPE AddStructureChangedEventHandler() = 0;
    virtual HRESULT STDMETHODCALLTYPE RemoveStructureChangedEventHandler() = 0;
    virtual HRESULT STDMETHODCALLTYPE AddFocusChangedEventHandler() = 0;
    virtual HRESULT STDMETHODCALLTYPE RemoveFocusChangedEventHandler() = 0;
    virtual HRESULT STDMETHODCALLTYPE RemoveAllEventHandlers() = 0;
    virtual HRESULT STDMETHODCALLTYPE IntNativeArrayToSafeArray() = 0;
    virtual HRESULT STDMETHODCALLTYPE IntSafeArrayToNativeArray() = 0;
    virtual HRESULT STDMETHODCALLTYPE RectToVariant() = 0;
    virtual HRESULT STDMETHODCALLTYPE VariantToRect() = 0;
    virtual HRESULT STDMETHODCALLTYPE SafeArrayToRectNativeArray() = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateProxyFactoryEntry() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ProxyFactoryMapping() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPropertyProgrammaticName() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPatternProgrammaticName() = 0;
    virtual HRESULT STDMETHODCALLTYPE PollForPotentialSupportedPatterns() = 0;
    virtual HRESULT STDMETHODCALLTYPE PollForPotentialSupportedProperties() = 0;
    virtual HRESULT STDMETHODCALLTYPE CheckNotSupported() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ReservedNotSupportedValue() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ReservedMixedAttributeValue() = 0;
    virtual HRESULT STDMETHODCALLTYPE ElementFromIAccessible() = 0;
    virtual HRESULT STDMETHODCALLTYPE ElementFromIAccessibleBuildCache() = 0;
};

// Versions 2 to 4 add timeouts and text-edit and changes events; 5 the notifications.
struct IAutomation5 : IAutomation {
    // Slot 58. The ten methods from here up to the notification pair hold slots 58 to 67, which
    // puts AddNotificationEventHandler at 68.
    virtual HRESULT STDMETHODCALLTYPE get_AutoSetFocus() = 0;
    virtual HRESULT STDMETHODCALLTYPE put_AutoSetFocus() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ConnectionTimeout() = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ConnectionTimeout() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_TransactionTimeout() = 0;
    virtual HRESULT STDMETHODCALLTYPE put_TransactionTimeout() = 0;
    virtual HRESULT STDMETHODCALLTYPE AddTextEditTextChangedEventHandler() = 0;
    virtual HRESULT STDMETHODCALLTYPE RemoveTextEditTextChangedEventHandler() = 0;
    virtual HRESULT STDMETHODCALLTYPE AddChangesEventHandler() = 0;
    virtual HRESULT STDMETHODCALLTYPE RemoveChangesEventHandler() = 0;
    // A plain IUnknown pointer serves for cacheRequest, since every interface pointer is passed
    // alike; null asks for no caching.
    virtual HRESULT STDMETHODCALLTYPE
    AddNotificationEventHandler(IElement *element, TreeScope scope, IUnknown *cacheRequest,
                                INotificationHandler *handler) = 0;
    // Takes the same element and handler that were registered.
    virtual HRESULT STDMETHODCALLTYPE
    RemoveNotificationEventHandler(IElement *element, INotificationHandler *handler) = 0;
};

// CUIAutomation and CUIAutomation8 (the one that hands out version 5), and the interfaces.
constexpr CLSID automationClass = {
    0xff48dba4, 0x60ef, 0x4201, {0xaa, 0x87, 0x54, 0x10, 0x3e, 0xef, 0x59, 0x4e}};
constexpr CLSID automation8Class = {
    0xe22ad333, 0xb25f, 0x460c, {0x83, 0xd0, 0x05, 0x81, 0x10, 0x73, 0x95, 0xc9}};
// The structs carry no uuid of their own, so __uuidof can't find these: whoever asks for an
// interface must pair the IID with the matching struct by hand, as a wrong pair compiles and calls
// through the wrong vtable.
constexpr IID automationInterface = {
    0x30cbe57d, 0xd9d0, 0x452a, {0xab, 0x13, 0x7a, 0xc5, 0xac, 0x48, 0x25, 0xee}};
constexpr IID automation5Interface = {
    0x25f700c8, 0xd816, 0x4057, {0xa9, 0xdc, 0x3c, 0xbd, 0xee, 0x77, 0xe2, 0x56}};
constexpr IID elementInterface = {
    0xd22108aa, 0x8ac5, 0x49a5, {0x83, 0x7b, 0x37, 0xbb, 0xb3, 0xd7, 0x59, 0x1e}};
constexpr IID notificationHandlerInterface = {
    0xc7cb2637, 0xe6c2, 0x4d0c, {0x85, 0xde, 0x49, 0x48, 0xc0, 0x21, 0x75, 0xc7}};

} // namespace uia

/*
 * Calls members of automation objects by name through IDispatch, with VARIANT values held by an
 * owning Variant. Invoke resolves the name with GetIDsOfNames and then invokes it with the
 * arguments reversed into the order IDispatch expects. CallMethod and the two property getters are
 * thin wrappers over Invoke. The getters check the type of the returned value and turn anything
 * unexpected into an empty result. Text goes into a variant as UTF-16 and comes back out in the
 * system code page.
 */
#include "shellutil/automation.h"

#include <cstring>

#include "imaging/conversions.h"

namespace automation {

Variant::Variant(Variant&& other) noexcept {
    // A bitwise copy takes over the BSTR or interface reference, and resetting the source to
    // VT_EMPTY means only this object ever clears it.
    std::memcpy(&value_, &other.value_, sizeof value_);
    VariantInit(&other.value_);
}

Variant& Variant::operator=(Variant&& other) noexcept {
    if (this != &other) {
        // Releases what this variant held before taking the other's value, so nothing leaks on
        // reassignment.
        VariantClear(&value_);
        std::memcpy(&value_, &other.value_, sizeof value_);
        VariantInit(&other.value_);
    }
    return *this;
}

Variant Variant::Text(const std::string& systemText) {
    Variant text;
    WideText wide = ToWideText(systemText);
    text.value_.vt = VT_BSTR;
    // An empty text still gets a zero-length BSTR rather than a null one, because L"" is passed
    // whenever wide holds nothing.
    text.value_.bstrVal = SysAllocStringLen(wide.empty() ? L"" : wide.data(), CharacterCount(wide));
    // Out of memory: an empty variant rather than a BSTR variant holding null.
    if (text.value_.bstrVal == nullptr) VariantInit(&text.value_);
    return text;
}

Variant Variant::Bool(bool value) {
    Variant flag;
    flag.value_.vt = VT_BOOL;
    // VARIANT_TRUE is -1 and VARIANT_FALSE is 0, as VT_BOOL requires.
    flag.value_.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return flag;
}

VARIANT* Variant::put() {
    // Clearing first keeps a value left from an earlier call from leaking when the callee
    // overwrites the slot.
    VariantClear(&value_);
    return &value_;
}

std::string ToSystemText(const wchar_t* wide) {
    if (wide == nullptr || *wide == L'\0') return {};
    int length = static_cast<int>(std::wcslen(wide));
    // A first pass with no buffer only measures. The length excludes the terminator, so L"abc"
    // gives 3 bytes and the string gets no trailing '\0'.
    int bytes = WideCharToMultiByte(CP_ACP, 0, wide, length, nullptr, 0, nullptr, nullptr);
    // A failed conversion gives "", the same as null input.
    if (bytes <= 0) return {};
    std::string text(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide, length, &text[0], bytes, nullptr, nullptr);
    return text;
}

namespace {

bool Invoke(IDispatch* object, const wchar_t* name, WORD kind, std::vector<Variant>& arguments,
            Variant* result) {
    if (object == nullptr) return false;
    DISPID member = DISPID_UNKNOWN;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    // A name the object does not know ends the call with false before anything is invoked.
    if (FAILED(object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &member))) {
        return false;
    }
    // Invoke takes the arguments last one first.
    std::vector<VARIANT> reversed;
    reversed.reserve(arguments.size());
    // The VARIANT structs are copied shallowly and `arguments` still owns their contents. It lives
    // until the caller returns, so `reversed` is never cleared itself. For example, (cmd, false,
    // value) travels as rgvarg[0]=value, [1]=false, [2]=cmd.
    for (auto it = arguments.rbegin(); it != arguments.rend(); ++it) reversed.push_back(it->get());
    DISPPARAMS parameters{};
    parameters.rgvarg = reversed.empty() ? nullptr : reversed.data();
    parameters.cArgs = static_cast<UINT>(reversed.size());
    Variant ignored;
    EXCEPINFO exception{};
    UINT argumentError = 0;
    HRESULT status =
        object->Invoke(member, IID_NULL, LOCALE_USER_DEFAULT, kind, &parameters,
                       (result != nullptr ? result : &ignored)->put(), &exception, &argumentError);
    // A member that raised an exception leaves its texts to the caller.
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
    // Only the call's status is reported. The callers check the result's type themselves.
    return SUCCEEDED(status);
}

}  // namespace

bool CallMethod(IDispatch* object, const wchar_t* name, std::vector<Variant> arguments,
                Variant* result) {
    return Invoke(object, name, DISPATCH_METHOD, arguments, result);
}

ComPtr<IDispatch> GetObjectProperty(IDispatch* object, const wchar_t* name) {
    std::vector<Variant> none;
    Variant value;
    if (!Invoke(object, name, DISPATCH_PROPERTYGET, none, &value)) return {};
    const VARIANT& v = value.get();
    if (v.vt != VT_DISPATCH || v.pdispVal == nullptr) return {};
    // The variant's own reference is released when `value` is destroyed, so the AddRef gives the
    // returned pointer a reference of its own.
    v.pdispVal->AddRef();
    return ComPtr<IDispatch>(v.pdispVal);
}

std::string GetTextProperty(IDispatch* object, const wchar_t* name) {
    std::vector<Variant> none;
    Variant value;
    if (!Invoke(object, name, DISPATCH_PROPERTYGET, none, &value)) return {};
    // A property holding anything but a BSTR, VT_NULL for example, reads as "".
    if (value.get().vt != VT_BSTR) return {};
    return ToSystemText(value.get().bstrVal);
}

}  // namespace automation

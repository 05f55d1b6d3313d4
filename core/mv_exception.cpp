#include "core/mv_exception.h"

#include "platform/base/utf16.h"

MVException::MVException(std::int32_t code, std::u16string_view message)
    : m_code(code),
      m_message(std::make_shared<const std::u16string>(message)),
      m_narrow(std::make_shared<const std::string>(mv::Utf16ToUtf8(message))) {}

const char* MVException::what() const noexcept { return m_narrow->c_str(); }

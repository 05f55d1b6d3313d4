// MVException: the program's error object, a code and a message. The
// message is shared between copies of the exception (copies are made while
// it propagates) and freed with the last holder.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

class MVException : public std::exception {
 public:
  MVException(std::int32_t code, std::u16string_view message);

  std::int32_t GetCode() const { return m_code; }
  const std::u16string& GetMessage() const { return *m_message; }
  // How many exceptions hold this message.
  long MessageHolders() const { return m_message.use_count(); }
  const char* what() const noexcept override;

 private:
  std::int32_t m_code;
  std::shared_ptr<const std::u16string> m_message;
  std::shared_ptr<const std::string> m_narrow;  // what(), UTF-8
};

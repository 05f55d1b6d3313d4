// Streams over bytes in memory, and what every stream shares: seeking,
// copying and the last-error text.
#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

#include "platform/com/com_internal.h"

namespace mv {
namespace com {
namespace {

thread_local std::string t_lastError;

}  // namespace

HRESULT Fail(HRESULT code, std::string text) {
  t_lastError = std::move(text);
  return code;
}

void ClearError() { t_lastError.clear(); }

HRESULT SeekTarget(std::uint64_t position, std::uint64_t size, LARGE_INTEGER move, DWORD origin,
                   std::uint64_t* target) {
  std::int64_t base = 0;
  switch (origin) {
    case STREAM_SEEK_SET: base = 0; break;
    case STREAM_SEEK_CUR: base = static_cast<std::int64_t>(position); break;
    case STREAM_SEEK_END: base = static_cast<std::int64_t>(size); break;
    default: return STG_E_INVALIDFUNCTION;
  }
  // STREAM_SEEK_SET takes the offset as unsigned; the others may go back.
  if (origin == STREAM_SEEK_SET) {
    if (move.QuadPart < 0) return STG_E_INVALIDFUNCTION;
    *target = static_cast<std::uint64_t>(move.QuadPart);
    return NOERROR;
  }
  std::int64_t result = 0;
  if (__builtin_add_overflow(base, move.QuadPart, &result) || result < 0) return STG_E_INVALIDFUNCTION;
  *target = static_cast<std::uint64_t>(result);
  return NOERROR;
}

HRESULT CopyStream(IStream& source, IStream& target, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                   ULARGE_INTEGER* written) {
  std::uint64_t totalRead = 0, totalWritten = 0;
  std::vector<std::uint8_t> chunk(64 * 1024);
  HRESULT hr = NOERROR;
  while (totalRead < count.QuadPart) {
    const ULONG want = static_cast<ULONG>(std::min<std::uint64_t>(chunk.size(), count.QuadPart - totalRead));
    ULONG got = 0;
    hr = source.Read(chunk.data(), want, &got);
    if (FAILED(hr) || got == 0) break;
    totalRead += got;
    ULONG put = 0;
    hr = target.Write(chunk.data(), got, &put);
    totalWritten += put;
    if (FAILED(hr)) break;
    if (put < got) {
      hr = STG_E_MEDIUMFULL;
      break;
    }
  }
  if (read) read->QuadPart = totalRead;
  if (written) written->QuadPart = totalWritten;
  return FAILED(hr) ? hr : NOERROR;
}

MemoryStream::MemoryStream(std::shared_ptr<std::vector<std::uint8_t>> bytes, DWORD mode, std::uint64_t maxSize,
                           std::shared_ptr<void> owner, std::u16string name)
    : m_bytes(std::move(bytes)), m_mode(mode), m_maxSize(maxSize), m_owner(std::move(owner)), m_name(std::move(name)) {}

HRESULT MemoryStream::QueryInterface(REFIID iid, void** object) {
  return AnswerQuery(iid, object, {IID_ISequentialStream, IID_IStream});
}

HRESULT MemoryStream::Read(void* buffer, ULONG count, ULONG* read) {
  if (read) *read = 0;
  if (!buffer && count) return STG_E_INVALIDPOINTER;
  const std::uint64_t size = m_bytes->size();
  const std::uint64_t n = m_position >= size ? 0 : std::min<std::uint64_t>(count, size - m_position);
  if (n) std::memcpy(buffer, m_bytes->data() + m_position, n);
  m_position += n;
  if (read) *read = static_cast<ULONG>(n);
  return NOERROR;
}

HRESULT MemoryStream::Write(const void* buffer, ULONG count, ULONG* written) {
  if (written) *written = 0;
  if (!Writable()) return STG_E_ACCESSDENIED;
  if (count == 0) return NOERROR;
  if (!buffer) return STG_E_INVALIDPOINTER;
  if (m_position > m_maxSize || count > m_maxSize - m_position) return STG_E_MEDIUMFULL;
  const std::uint64_t end = m_position + count;
  try {
    if (end > m_bytes->size()) m_bytes->resize(end);
  } catch (const std::bad_alloc&) {
    return STG_E_INSUFFICIENTMEMORY;
  } catch (const std::length_error&) {
    return STG_E_MEDIUMFULL;
  }
  std::memcpy(m_bytes->data() + m_position, buffer, count);
  m_position = end;
  if (written) *written = count;
  return NOERROR;
}

HRESULT MemoryStream::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) {
  std::uint64_t target = 0;
  const HRESULT hr = SeekTarget(m_position, m_bytes->size(), move, origin, &target);
  if (FAILED(hr)) return hr;
  m_position = target;
  if (newPosition) newPosition->QuadPart = m_position;
  return NOERROR;
}

HRESULT MemoryStream::SetSize(ULARGE_INTEGER size) {
  if (!Writable()) return STG_E_ACCESSDENIED;
  if (size.QuadPart > m_maxSize) return STG_E_MEDIUMFULL;
  try {
    m_bytes->resize(size.QuadPart);
  } catch (const std::bad_alloc&) {
    return STG_E_INSUFFICIENTMEMORY;
  } catch (const std::length_error&) {
    return STG_E_MEDIUMFULL;
  }
  return NOERROR;
}

HRESULT MemoryStream::CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read, ULARGE_INTEGER* written) {
  if (!target) return STG_E_INVALIDPOINTER;
  return CopyStream(*this, *target, count, read, written);
}

HRESULT MemoryStream::Stat(STATSTG* stat, DWORD flags) {
  if (!stat) return STG_E_INVALIDPOINTER;
  *stat = STATSTG{};
  if (!(flags & STATFLAG_NONAME)) stat->pwcsName = m_name;
  stat->type = STGTY_STREAM;
  stat->cbSize.QuadPart = m_bytes->size();
  stat->grfMode = m_mode;
  return NOERROR;
}

HRESULT MemoryStream::Clone(IStream** stream) {
  if (!stream) return STG_E_INVALIDPOINTER;
  auto* clone = new MemoryStream(m_bytes, m_mode, m_maxSize, m_owner, m_name);
  clone->m_position = m_position;
  *stream = clone;
  return NOERROR;
}

}  // namespace com

const std::string& LastComError() { return com::t_lastError; }

ComPtr<IStream> CreateMemoryStream(std::vector<std::uint8_t> bytes, bool writable) {
  auto shared = std::make_shared<std::vector<std::uint8_t>>(std::move(bytes));
  return ComPtr<IStream>::Attach(new com::MemoryStream(std::move(shared), writable ? STGM_READWRITE : STGM_READ,
                                                       std::numeric_limits<std::uint64_t>::max(), nullptr, u""));
}

std::optional<std::vector<std::uint8_t>> MemoryStreamBytes(IStream* stream) {
  const auto* memory = dynamic_cast<const com::MemoryStream*>(stream);
  if (!memory) return std::nullopt;
  return memory->Bytes();
}

}  // namespace mv

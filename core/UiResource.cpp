#include "UiResource.h"

#include "UiLanguage.h"

namespace pelmo {

UiResourceData FindResourceInLanguage(HMODULE module, LPCWSTR type, LPCWSTR name, WORD langId) {
  HRSRC found = FindResourceExW(module, type, name, langId);
  if (!found) return {};
  HGLOBAL loaded = LoadResource(module, found);
  const void* data = loaded ? LockResource(loaded) : nullptr;
  if (!data) return {};
  return {data, SizeofResource(module, found)};
}

UiResourceData FindUiResource(HMODULE module, LPCWSTR type, LPCWSTR name) {
  if (UiResourceData d = FindResourceInLanguage(module, type, name, ProcessUiLangId())) return d;
  if (UiResourceData d = FindResourceInLanguage(module, type, name, kLangIdJapanese)) return d;
  HRSRC found = FindResourceW(module, name, type);
  HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
  const void* data = loaded ? LockResource(loaded) : nullptr;
  if (!data) return {};
  return {data, SizeofResource(module, found)};
}

}  // namespace pelmo

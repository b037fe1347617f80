#include "app/messages.h"

#include <initializer_list>

#include "app/collection_mode.h"
#include "app/settings/listing_rules.h"
#include "common/encoding.h"

using namespace common::literals;

namespace app::messages {
namespace {

std::string Joined(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (const auto part : parts) text += part;
  return text;
}

// "HEADPATH（WHY）", the shape of a failed write.
std::string WithReason(std::string_view head, std::string_view path, std::string_view why) {
  return Joined({head, path, "（"_gbk, why, "）"_gbk});
}

// The text of a collection mode; empty for kNone.
const std::string& OfMode(CollectionMode mode, const std::string& single, const std::string& shop,
                          const std::string& list) {
  static const std::string none;
  switch (mode) {
    case CollectionMode::kSingle:
      return single;
    case CollectionMode::kShop:
      return shop;
    case CollectionMode::kList:
      return list;
    case CollectionMode::kNone:
      break;
  }
  return none;
}

}  // namespace

const std::string& DefaultMessageTitle() { return "信息："_gbk; }
const std::string& HintTitle() { return "提示"_gbk; }
const std::string& ReminderTitle() { return "温馨提示："_gbk; }

const std::string& CredentialsFailedMessage() { return "预定信息 加载失败，请重新启动--"_gbk; }
const std::string& UpgradeMessage() { return "版本已升级，工具开始页右侧有下载链接！"_gbk; }

std::string CredentialLineSkipped(std::string_view source, int line_number) {
  return Joined({source, " 第"_gbk, std::to_string(line_number),
                 "行不是一对8个字符的key和32个字符的secret，已跳过"_gbk});
}

const std::string& CredentialsUrlEmpty() { return "credentials_url 没有给出任何内容"_gbk; }

std::string CredentialsFileUnread(std::string_view file) { return Joined({file, " 读取失败"_gbk}); }

std::string CredentialsNone(std::string_view source) {
  return Joined({source, " 中没有一对key和secret"_gbk});
}

const std::string& CollectionModeText(CollectionMode mode) {
  return OfMode(mode, "单品"_gbk, "店铺"_gbk, "列表"_gbk);
}

const std::string& AddressPrompt(CollectionMode mode) {
  return OfMode(mode, "请输入宝贝地址"_gbk, "请输入店铺地址"_gbk, "请输入列表地址"_gbk);
}

const std::string& SavePathHint() {
  return "点‘更改’可设置数据包保存位置，如不设置，默认保存在桌面！"_gbk;
}

const std::string& PackageFileFilter() { return "逗号分隔符文件(*.csv)|*.csv"_gbk; }
const std::string& PackageNameMissing() { return "请检查文件名是否正确！"_gbk; }

const std::vector<std::string>& FailureHandlingItems() {
  static const std::vector<std::string> items = {"保持不变"_gbk, "删除图片"_gbk,
                                                 "重新下载 仍失败删除"_gbk};
  return items;
}

const std::string& FailureHandlingUnset() { return "请设置图片下载失败处理方式"_gbk; }
const std::string& ReplacementLinkMissing() { return "请填写待替换链接！"_gbk; }
const std::string& SettingsSaved() { return "已经保存！"_gbk; }

std::string SettingsNotSaved(std::string_view path, std::string_view why) {
  return WithReason("配置保存失败："_gbk, path, why);
}

std::string ImportFolderInvalid(std::string_view value) {
  return Joined({"导入电脑上的数据包文件夹 "_gbk, value,
                 " 不是 Windows 电脑上的文件夹（应如 D:\\淘宝数据包 或 \\\\服务器\\共享），"
                 "请在“配置”页重新填写并保存。"_gbk});
}

std::string RulesValueUnreadable(const RulesProblem& problem) {
  std::string_view expected;
  switch (problem.expected) {
    case RulesValueKind::kFlag:
      expected = "应为 0 或 1"_gbk;
      break;
    case RulesValueKind::kAmount:
      expected = "应为数字，如 1.35"_gbk;
      break;
    case RulesValueKind::kNotNegative:
      expected = "应为不小于 0 的数字，如 1.35"_gbk;
      break;
    case RulesValueKind::kRounding:
      expected = "应为 0.01、1、0.9、0.99 或 9"_gbk;
      break;
    case RulesValueKind::kReplacement:
      expected = "应为“查找=替换”，查找不能为空"_gbk;
      break;
  }
  return Joined({"配置文件 options.ini 的 [RULES] 中 "_gbk, problem.key, "=", problem.value,
                 " 无法读取（"_gbk, expected, "），请在“配置”页重新设置上架规则并保存。"_gbk});
}

const std::string& ListFileFilter() { return "宝贝列表文件(*.txt)|*.txt"_gbk; }
const std::string& ListExported() { return "宝贝列表已经成功导出！"_gbk; }

std::string ListExportOffer(int rows) {
  return "列表中还有 "_gbk + std::to_string(rows) + " 个宝贝，是否先导出列表？"_gbk;
}

std::string ListNotExported(std::string_view path, std::string_view why) {
  return WithReason("宝贝列表导出失败："_gbk, path, why);
}

const std::string& ListImported() { return "已经成功导入宝贝列表！"_gbk; }

std::string ListNotImported(std::string_view path) {
  return Joined({"宝贝列表导入失败："_gbk, path});
}

std::string WorkbookNotWritten(std::string_view path) {
  return Joined({"宝贝列表无法写入表格文件："_gbk, path});
}

}  // namespace app::messages

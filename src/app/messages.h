#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace app {

enum class CollectionMode;  // app/collection_mode.h
struct RulesProblem;        // app/settings/listing_rules.h

// The texts the app layer shows the user, GBK, as are the values put into
// them. The headers of the features that show them bring the ones other
// layers use into app, under the same names.
namespace messages {

// "信息：", the title a message box gets when none is given.
const std::string& DefaultMessageTitle();
// "提示".
const std::string& HintTitle();
// "温馨提示：".
const std::string& ReminderTitle();

// "预定信息 加载失败，请重新启动--".
const std::string& CredentialsFailedMessage();
// "版本已升级，工具开始页右侧有下载链接！".
const std::string& UpgradeMessage();
// "SOURCE 第N行不是一对8个字符的key和32个字符的secret，已跳过".
std::string CredentialLineSkipped(std::string_view source, int line_number);
// "credentials_url 没有给出任何内容".
const std::string& CredentialsUrlEmpty();
// "FILE 读取失败".
std::string CredentialsFileUnread(std::string_view file);
// "SOURCE 中没有一对key和secret".
std::string CredentialsNone(std::string_view source);

// "单品", "店铺", "列表"; empty for kNone.
const std::string& CollectionModeText(CollectionMode mode);
// "请输入宝贝地址", "请输入店铺地址", "请输入列表地址"; empty for kNone.
const std::string& AddressPrompt(CollectionMode mode);

// "点‘更改’可设置数据包保存位置，如不设置，默认保存在桌面！".
const std::string& SavePathHint();
// "逗号分隔符文件(*.csv)|*.csv".
const std::string& PackageFileFilter();
// "请检查文件名是否正确！".
const std::string& PackageNameMissing();

// "保持不变", "删除图片", "重新下载 仍失败删除".
const std::vector<std::string>& FailureHandlingItems();
// "请设置图片下载失败处理方式".
const std::string& FailureHandlingUnset();
// "请填写待替换链接！".
const std::string& ReplacementLinkMissing();
// "已经保存！".
const std::string& SettingsSaved();
// "配置保存失败：PATH（WHY）".
std::string SettingsNotSaved(std::string_view path, std::string_view why);
// "配置文件 options.ini 的 [RULES] 中 KEY=VALUE 无法读取（应为 ...），请在“配置”页
// 重新设置上架规则并保存。".
std::string RulesValueUnreadable(const RulesProblem& problem);

// "导入电脑上的数据包文件夹 VALUE 不是 Windows 电脑上的文件夹（应如 D:\淘宝数据包
// 或 \\服务器\共享），请在“配置”页重新填写并保存。".
std::string ImportFolderInvalid(std::string_view value);

// "宝贝列表文件(*.txt)|*.txt".
const std::string& ListFileFilter();
// "宝贝列表已经成功导出！".
const std::string& ListExported();
// "宝贝列表导出失败：PATH（WHY）".
std::string ListNotExported(std::string_view path, std::string_view why);
// "列表中还有 N 个宝贝，是否先导出列表？".
std::string ListExportOffer(int rows);
// "已经成功导入宝贝列表！".
const std::string& ListImported();
// "宝贝列表导入失败：PATH".
std::string ListNotImported(std::string_view path);
// "宝贝列表无法写入表格文件：PATH".
std::string WorkbookNotWritten(std::string_view path);

}  // namespace messages
}  // namespace app

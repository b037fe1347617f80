#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "convert/messages.h"

// The run's log lines (GBK, each ending with "\r\n"), its prompts and the
// texts of its windows and controls (GBK).
namespace run::messages {

// "  线程：w 第：n/T 个宝贝 下载完成！成功： S 失败：F 正在写文件...": the last
// worker out names its last item and the counts before the package is written.
std::string RunFinishing(const convert::messages::ItemPosition& position, int succeeded,
                         int failed);
// "  去除空ID宝贝【实际宝贝数量为N  个宝贝】": N items are left to convert.
std::string EmptyIdsRemoved(int total_items);
// "  已直接中止，没有生成数据包！"
const std::string& StoppedWithoutPackage();
// "  继续上次未完成的数据包【已完成 n/N  个宝贝】": a run goes on after a cut.
std::string RunResumed(int converted, int total_items);
// "  断点记录失败，中断后无法继续：" and why: the run goes on without its journal.
std::string JournalNotKept(std::string_view why);
// "数据包的断点记录文件已存在，未开始生成：" and the journal's path (GBK), then
// what to do: a new run's journal never replaces what is at its path.
std::string JournalInTheWay(std::string_view journal_path);

// "上次生成数据包未完成（已完成 n/N），是否继续？", asked at start.
std::string ResumeQuestion(int converted, int total_items);
// "无法继续上次未完成的数据包：" and why.
std::string CannotResume(std::string_view why);

// The stop question: "点< 是 >---中止并将已完成的宝贝生成数据包！" and the
// meanings of "否" and "取消", each its own paragraph.
const std::string& StopQuestion();
// "是否将已完成的宝贝生成数据包！", the stop question's title.
const std::string& StopQuestionTitle();
// "请检查文件名是否正确！": the save path names no package file.
const std::string& CheckFileName();
// "宝贝ID不正确：ID不全是数字，未发送请求": a failure text, without a line end.
const std::string& ItemIdNotDigits();
// "每次采集数量不超过1000个，如超过，请按帮助拆分为几次分别采集！"
const std::string& TooManyItems();
// "提示", the title of the run's messages.
const std::string& NoticeTitle();

// The completion window's labels.
std::string TotalLabel(int total_items);                // "下载总数： N"
std::string SucceededLabel(int succeeded);              // "成功下载： N"
std::string FailedLabel(int failed);                    // "下载失败： N"
std::string NotTriedLabel(int not_tried);               // "未完成： N"
std::string NotWrittenLabel(std::string_view failure);  // "数据包没有写成：" and why
// "把数据包文件夹复制到 FOLDER 后再导入": where the package's pictures are named.
std::string CopyToImportFolderLabel(std::string_view import_folder);

// The list of failed items: its columns "行", "宝贝ID", "宝贝名", "原因",
// "详情", and one reason's count, "商品服务拒绝： N".
const std::vector<std::string>& FailureListColumns();
std::string ReasonCountLabel(convert::ItemFailureKind kind, int count);

// The pause button's captions.
const std::string& Pause();   // "暂停"
const std::string& Resume();  // "继续"

// "岚栖阁生成数据包", the desktop folder of the packages written without a chosen path.
const std::string& DefaultFolderName();

}  // namespace run::messages

#include "run/messages.h"

#include "common/encoding.h"

using namespace common::literals;

namespace run::messages {

std::string RunFinishing(const convert::messages::ItemPosition& position, int succeeded,
                         int failed) {
  return "  " + convert::messages::WorkerAndRow(position) + " 个宝贝 下载完成！成功： "_gbk +
         std::to_string(succeeded) + " 失败："_gbk + std::to_string(failed) +
         " 正在写文件...\r\n"_gbk;
}

std::string EmptyIdsRemoved(int total_items) {
  return "  去除空ID宝贝【实际宝贝数量为"_gbk + std::to_string(total_items) + "  个宝贝】\r\n"_gbk;
}

const std::string& StoppedWithoutPackage() { return "  已直接中止，没有生成数据包！\r\n"_gbk; }

std::string RunResumed(int converted, int total_items) {
  return "  继续上次未完成的数据包【已完成 "_gbk + std::to_string(converted) + "/" +
         std::to_string(total_items) + "  个宝贝】\r\n"_gbk;
}

std::string JournalNotKept(std::string_view why) {
  return "  断点记录失败，中断后无法继续："_gbk + std::string(why) + "\r\n";
}

std::string JournalInTheWay(std::string_view journal_path) {
  return "数据包的断点记录文件已存在，未开始生成："_gbk + std::string(journal_path) +
         "（请继续上次未完成的数据包，或先移走此文件）"_gbk;
}

std::string ResumeQuestion(int converted, int total_items) {
  return "上次生成数据包未完成（已完成 "_gbk + std::to_string(converted) + "/" +
         std::to_string(total_items) + "），是否继续？"_gbk;
}

std::string CannotResume(std::string_view why) {
  return "无法继续上次未完成的数据包："_gbk + std::string(why);
}

const std::string& StopQuestion() {
  return "点< 是 >---中止并将已完成的宝贝生成数据包！\r\n\r\n点< 否 >---直接中止！\r\n\r\n点<取消>---不中止返回继续处理！"_gbk;
}

const std::string& StopQuestionTitle() { return "是否将已完成的宝贝生成数据包！"_gbk; }

const std::string& CheckFileName() { return "请检查文件名是否正确！"_gbk; }

const std::string& TooManyItems() {
  return "每次采集数量不超过1000个，如超过，请按帮助拆分为几次分别采集！"_gbk;
}

const std::string& NoticeTitle() { return "提示"_gbk; }

std::string TotalLabel(int total_items) { return "下载总数： "_gbk + std::to_string(total_items); }

std::string SucceededLabel(int succeeded) { return "成功下载： "_gbk + std::to_string(succeeded); }

std::string FailedLabel(int failed) { return "下载失败： "_gbk + std::to_string(failed); }

std::string NotTriedLabel(int not_tried) { return "未完成： "_gbk + std::to_string(not_tried); }

std::string NotWrittenLabel(std::string_view failure) {
  return "数据包没有写成："_gbk + std::string(failure);
}

std::string CopyToImportFolderLabel(std::string_view import_folder) {
  return "把数据包文件夹复制到 "_gbk + std::string(import_folder) + " 后再导入"_gbk;
}

const std::vector<std::string>& FailureListColumns() {
  static const std::vector<std::string> kColumns = {"行"_gbk, "宝贝ID"_gbk, "宝贝名"_gbk,
                                                    "原因"_gbk, "详情"_gbk};
  return kColumns;
}

const std::string& ItemIdNotDigits() { return "宝贝ID不正确：ID不全是数字，未发送请求"_gbk; }

std::string ReasonCountLabel(convert::ItemFailureKind kind, int count) {
  return convert::messages::ReasonName(kind) + "： "_gbk + std::to_string(count);
}

const std::string& Pause() { return "暂停"_gbk; }

const std::string& Resume() { return "继续"_gbk; }

const std::string& DefaultFolderName() { return "岚栖阁生成数据包"_gbk; }

}  // namespace run::messages
